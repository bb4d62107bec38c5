"""What ezdxf makes of drawings, for the page's preview to be held against: for each file named on
the command line, the entities of its model space with every block reference, dimension and
leader decomposed (ezdxf.disassemble.recursive_decompose), counted by type for the types the
preview draws, with invisible attributes and entities on layers that are off or frozen left out,
and the extents of those entities other than texts. One JSON object a line; a file ezdxf cannot
read gives its error."""

import json
import sys

import ezdxf
from ezdxf import bbox
from ezdxf.disassemble import recursive_decompose

DRAWN = {'LINE', 'POINT', 'CIRCLE', 'ARC', 'ELLIPSE', 'LWPOLYLINE', 'POLYLINE', 'SPLINE', 'SOLID',
         'TRACE', '3DFACE', 'TEXT', 'ATTRIB', 'MTEXT', 'HATCH'}
TEXTS = {'TEXT', 'ATTRIB', 'MTEXT'}


def hidden_layers(doc):
    return {layer.dxf.name for layer in doc.layers if layer.is_off() or layer.is_frozen()}


def summary(path):
    doc = ezdxf.readfile(path)
    hidden = hidden_layers(doc)
    kinds = {}
    geometry = []
    for entity in recursive_decompose(doc.modelspace()):
        kind = entity.dxftype()
        if kind not in DRAWN or entity.dxf.get('layer', '0') in hidden:
            continue
        if kind == 'ATTRIB' and entity.is_invisible:
            continue
        kinds[kind] = kinds.get(kind, 0) + 1
        if kind not in TEXTS:
            geometry.append(entity)
    box = bbox.extents(geometry)
    extents = None
    if box.has_data:
        extents = {'minX': box.extmin.x, 'minY': box.extmin.y, 'maxX': box.extmax.x, 'maxY': box.extmax.y}
    return {'file': path, 'kinds': kinds, 'extents': extents}


for name in sys.argv[1:]:
    try:
        print(json.dumps(summary(name)), flush=True)
    except ezdxf.DXFError as error:
        print(json.dumps({'file': name, 'error': str(error)}), flush=True)
