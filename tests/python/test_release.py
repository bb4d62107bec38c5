"""Drawings that name no release ($ACADVER) but hold codes above 255: to_binary, convert_file and
convert_tree tell a ReleaseWarning (convert_tree in FileResult.warning) and give the release-10
bytes, and with release= give the bytes of the same drawing with $ACADVER first, less that
header. A drawing that names its release, or holds no such code, tells nothing."""

import pickle
import warnings

import pytest

import dxfconvert

WARNING = "names no release ($ACADVER) but holds group codes above 255: converted by the release-10 rules"
SENTINEL_SIZE = 22


def header(version):
    return b"0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\n" + version.encode() + b"\n0\nENDSEC\n"


def entities(count, owned):
    """LINE entities; entity `owned` also with a 330 owner and 100 subclass markers."""
    text = b"0\nSECTION\n2\nENTITIES\n"
    for i in range(count):
        text += b"0\nLINE\n5\n%d\n" % (100 + i)
        if i == owned:
            text += b"330\n1F\n100\nAcDbEntity\n"
        text += b"8\n0\n10\n1.123456789012345\n20\n%d.5\n11\n-3.25\n21\n4.0\n" % i
    return text + b"0\nENDSEC\n0\nEOF\n"


def converted(data, **options):
    """to_binary's bytes and the warnings it told."""
    with warnings.catch_warnings(record=True) as told:
        warnings.simplefilter("always")
        output = dxfconvert.to_binary(data, **options)
    return output, [str(w.message) for w in told if issubclass(w.category, dxfconvert.ReleaseWarning)]


def in_named_form(body, version):
    """`body` in the 2-byte form `version` names: after that header, the header's groups taken out."""
    named, _ = converted(header(version) + body)
    head = dxfconvert.to_binary(header(version) + b"0\nEOF\n")[: -len(b"\x00\x00EOF\x00")]
    return named[:SENTINEL_SIZE] + named[len(head):]


OWNED = entities(30, 21)
PLAIN = entities(30, -1)


@pytest.mark.parametrize(
    "name, data, release, warns",
    [
        ("a 330, by release 10", OWNED, None, True),
        ("a 330, by AC1021", OWNED, "AC1021", False),
        ("no code above 255", PLAIN, None, False),
        ("AC1006 named by the drawing", header("AC1006") + OWNED, "AC1021", False),
    ],
)
def test_to_binary_warns_and_takes_the_release(name, data, release, warns):
    output, told = converted(data, release=release)
    assert told == ([WARNING] if warns else [])
    if release and not data.startswith(b"0\nSECTION\n2\nHEADER"):
        assert output == in_named_form(data, release)
    else:
        assert output == converted(data)[0]


def test_release_10_wraps_the_codes():
    output, _ = converted(OWNED)
    assert b"\x4a\x01\x00" in output  # 330 as 74, an integer code: 1F reads as 1
    assert b"d\x00\x00" in output  # 100 AcDbEntity as the integer 0


def test_convert_file_and_convert_tree(tmp_path):
    source = tmp_path / "plan.dxf"
    source.write_bytes(OWNED)
    with pytest.warns(dxfconvert.ReleaseWarning, match=r"names no release \(\$ACADVER\)"):
        assert dxfconvert.convert_file(source, tmp_path / "plan.dxb") == "to_binary"
    assert (tmp_path / "plan.dxb").read_bytes() == converted(OWNED)[0]
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        dxfconvert.convert_file(source, tmp_path / "later.dxb", release="AC1021")
    assert (tmp_path / "later.dxb").read_bytes() == in_named_form(OWNED, "AC1021")

    (tmp_path / "tree").mkdir()
    (tmp_path / "tree" / "owned.dxf").write_bytes(OWNED)
    (tmp_path / "tree" / "plain.dxf").write_bytes(PLAIN)
    results = dxfconvert.convert_tree(tmp_path / "tree", tmp_path / "out")
    assert [(r.status, r.warning) for r in results] == [("converted", WARNING), ("converted", None)]
    results = dxfconvert.convert_tree(tmp_path / "tree", tmp_path / "out21", release="AC1021")
    assert [(r.status, r.warning) for r in results] == [("converted", None), ("converted", None)]
    assert (tmp_path / "out21" / "owned.dxf").read_bytes() == in_named_form(OWNED, "AC1021")
    # A cluster's task carries the release with it.
    task = pickle.loads(pickle.dumps(dxfconvert.ConversionTask(release="AC1021")))
    values = task([str(tmp_path / "tree" / "owned.dxf")], [str(tmp_path / "task.dxb")])
    assert values[0][0] == "converted" and values[0][5] is None
    assert (tmp_path / "task.dxb").read_bytes() == in_named_form(OWNED, "AC1021")


@pytest.mark.parametrize("release", ["R2000", "AC102", "ac1021", "AC10211"])
def test_a_release_that_is_no_release_is_a_value_error(release, tmp_path):
    for call in (
        lambda: dxfconvert.to_binary(PLAIN, release=release),
        lambda: dxfconvert.convert_file(tmp_path / "none.dxf", tmp_path / "none.dxb", release=release),
        lambda: dxfconvert.convert_tree(tmp_path, tmp_path / "out", release=release),
    ):
        with pytest.raises(ValueError, match="release must be"):
            call()
    assert not (tmp_path / "none.dxb").exists()
