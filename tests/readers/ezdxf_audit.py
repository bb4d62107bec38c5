"""Loads a drawing with ezdxf, audits it and prints what a program wrote into it.

    ezdxf_audit.py DRAWING

Prints one line per finding of the audit ("error ..." or "fix ..."), then the drawing's
release and, one line each, its model-space entity types, layers, linetypes, text styles and
blocks, in the drawing's order, and the texts of its TEXT entities (model space, then the blocks of its own)
joined by " | ". Exits 0 when the drawing loads, 77 when ezdxf is missing.
"""

import sys

try:
    import ezdxf
except ImportError:
    print("ezdxf is not installed")
    sys.exit(77)


def main(path):
    doc = ezdxf.readfile(path)
    auditor = doc.audit()
    for error in auditor.errors:
        print("error", error.code, error.message)
    for fix in auditor.fixes:
        print("fix", fix.code, fix.message)
    print("release", doc.dxfversion)
    print("entities", " ".join(entity.dxftype() for entity in doc.modelspace()))
    print("layers", " ".join(layer.dxf.name for layer in doc.layers))
    print("linetypes", " ".join(linetype.dxf.name for linetype in doc.linetypes))
    print("styles", " ".join(style.dxf.name or "(shapes)" for style in doc.styles))
    print("blocks", " ".join(block.name for block in doc.blocks))
    texts = [e.dxf.text for e in doc.modelspace() if e.dxftype() == "TEXT"]
    texts += [e.dxf.text for block in doc.blocks if not block.name.startswith("*") for e in block if e.dxftype() == "TEXT"]
    print("texts", " | ".join(texts))
    for block in doc.blocks:
        if not block.name.startswith("*"):
            print("block", block.name, " ".join(entity.dxftype() for entity in block))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
