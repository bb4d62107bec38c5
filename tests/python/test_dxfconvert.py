"""The Python module against the programs' rules: both directions in memory and by file, names
of every kind (not UTF-8 among them), one file on both sides refused, every failure raised with
the program's report, the GIL released while converting, and the documented example run as it
stands."""

import faulthandler
import os
import pathlib
import re
import shutil
import threading

import pytest

import dxfconvert

SAMPLES = pathlib.Path(os.environ["DXF_SAMPLES_DIR"])
PYTHON_DOC = pathlib.Path(os.environ["DXF_PYTHON_DOC"])
SENTINEL = b"AutoCAD Binary DXF\r\n\x1a\x00"


@pytest.fixture(scope="module")
def sample():
    return (SAMPLES / "floor_plan.dxf").read_bytes()


def test_round_trip_in_memory(sample):
    binary = dxfconvert.to_binary(sample)
    assert binary.startswith(SENTINEL)
    ascii_text = dxfconvert.to_ascii(binary)
    assert ascii_text.endswith(b"0\r\nEOF\r\n")
    # Through ASCII and back, the binary drawing is the same bytes.
    assert dxfconvert.to_binary(ascii_text) == binary
    # Any flat byte buffer will do.
    assert dxfconvert.to_binary(bytearray(sample)) == binary
    assert dxfconvert.to_binary(memoryview(sample), threads=1) == binary


def test_caret_rule_of_the_2_byte_form():
    opening = b"0\r\nSECTION\r\n2\r\nHEADER\r\n9\r\n$ACADVER\r\n1\r\nAC1032\r\n"
    ascii_text = opening + b"1\r\ntwo^Jlines ^ caret^M\r\n0\r\nEOF\r\n"
    binary = dxfconvert.to_binary(ascii_text)
    assert b"\x01\x00two\nlines ^caret\r\x00" in binary
    assert dxfconvert.to_ascii(binary) == ascii_text


def test_convert_file_detects_and_takes_paths(sample, tmp_path):
    source = tmp_path / "plan.dxf"
    source.write_bytes(sample)
    assert dxfconvert.convert_file(source, tmp_path / "plan.dxb") == "to_binary"
    assert (tmp_path / "plan.dxb").read_bytes() == dxfconvert.to_binary(sample)
    assert dxfconvert.convert_file(str(tmp_path / "plan.dxb"), str(tmp_path / "back.dxf")) == "to_ascii"
    assert (tmp_path / "back.dxf").read_bytes() == dxfconvert.to_ascii(dxfconvert.to_binary(sample))


@pytest.mark.parametrize(
    "convert, data, code, message, position, system_text",
    [
        (dxfconvert.to_binary, b"", 9, "Unable to read ascii dxf.", 1, "Error 0"),
        (dxfconvert.to_binary, b"0\nLINE\n10\n", 11, "Unable to read ascii dxf.", 4, "Error 0"),
        (dxfconvert.to_binary, b"40\n1e400\n", 9, "Unable to read ascii dxf.", 3, "Result too large"),
        (dxfconvert.to_ascii, b"", 5, "Unable to read binary dxf.", 0, "Error 0"),
        (dxfconvert.to_ascii, b"0\nEOF\n", 6, "Not a valid binary dxf.", 0, "Error 0"),
        (dxfconvert.to_ascii, SENTINEL + b"\x00EO", 7, "Unable to read binary dxf.", 25, "Error 0"),
        (dxfconvert.to_ascii, SENTINEL + b"\x0a\x00\x00", 8, "Unable to read binary dxf.", 25, "Error 0"),
    ],
)
def test_failures_carry_the_programs_report(convert, data, code, message, position, system_text):
    with pytest.raises(dxfconvert.ConversionError) as raised:
        convert(data)
    error = raised.value
    assert (error.code, error.message, error.position, error.system_text) == (code, message, position, system_text)
    position_line = f"Reading position {position}\n" if position > 0 else ""
    assert error.report == f"\n{message}  {code}\n{position_line}Dos error : {system_text}\n".encode()


# The fields of the C++ report and the C dxf_report, by the same names on ConversionError and on
# convert_tree's Report.
REPORT_FIELDS = ("plain", "message", "code", "position", "system_error", "system_text")


@pytest.mark.parametrize(
    "name, data, same_file, fields",
    [
        ("cut.dxf", b"0\nSECTION\n2\n", False, (False, "Unable to read ascii dxf.", 10, 4, 0, "Error 0")),
        ("cut_binary.dxf", SENTINEL + b"\x00EO", False, (False, "Unable to read binary dxf.", 7, 25, 0, "Error 0")),
        ("plan.dxf", b"0\nEOF\n", True, (True, "To Dangerous to attempt change into same filename!", 61, 0, 0, "Error 0")),
    ],
)
def test_the_error_and_the_batch_report_hold_the_reports_fields(tmp_path, name, data, same_file, fields):
    source = tmp_path / "in"
    source.mkdir()
    (source / name).write_bytes(data)
    with pytest.raises(dxfconvert.ConversionError) as raised:
        dxfconvert.convert_file(source / name, source / name if same_file else tmp_path / "out")
    assert tuple(getattr(raised.value, field) for field in REPORT_FIELDS) == fields
    [result] = dxfconvert.convert_tree(source, source if same_file else tmp_path / "tree")
    assert result.report._fields == REPORT_FIELDS[1:] + REPORT_FIELDS[:1]
    assert result.report._asdict() == dict(zip(REPORT_FIELDS, fields))


def test_file_failures(tmp_path):
    with pytest.raises(dxfconvert.ConversionError) as raised:
        dxfconvert.convert_file(tmp_path / "missing.dxf", tmp_path / "out.dxb")
    assert raised.value.code == 28
    assert raised.value.message == f"Unable to open file : {tmp_path / 'missing.dxf'}"
    assert raised.value.position == -2
    assert raised.value.system_text == "No such file or directory"
    assert not (tmp_path / "out.dxb").exists()
    (tmp_path / "in.dxf").write_bytes(b"0\nEOF\n")
    with pytest.raises(dxfconvert.ConversionError) as full:
        dxfconvert.convert_file(tmp_path / "in.dxf", "/dev/full")
    assert (full.value.code, full.value.position, full.value.system_text) == (29, 0, "No space left on device")


class BytesPath:
    """An os.PathLike whose path is bytes."""

    def __init__(self, path):
        self.path = path

    def __fspath__(self):
        return self.path


def test_convert_file_takes_names_that_are_not_utf8(sample, tmp_path):
    # Latin-1 "plan\xe9", a name no UTF-8 decoder reads; Python gives it as bytes, as a str with
    # escapes (os.fsdecode) or as a path of either.
    folder = os.fsencode(tmp_path)
    source = folder + b"/plan\xe9.dxf"
    with open(source, "wb") as f:
        f.write(sample)
    binary = dxfconvert.to_binary(sample)
    for target in (
        folder + b"/out\xff.dxb",
        os.fsdecode(folder + b"/out\xfe.dxb"),
        pathlib.Path(os.fsdecode(folder + b"/out\xfd.dxb")),
        BytesPath(folder + b"/out\xfc.dxb"),
    ):
        assert dxfconvert.convert_file(source, target) == "to_binary"
        with open(os.fsencode(target), "rb") as f:
            assert f.read() == binary
    assert dxfconvert.convert_file(BytesPath(folder + b"/out\xff.dxb"), folder + b"/back\xe9.dxf") == "to_ascii"
    assert os.path.exists(folder + b"/back\xe9.dxf")
    # A NUL would end the name early, naming another file.
    with pytest.raises(ValueError):
        dxfconvert.convert_file(source + b"\0ignored", folder + b"/out.dxb")
    assert not os.path.exists(folder + b"/out.dxb")
    # A report names the file as its bytes are, through the same escapes.
    missing = folder + b"/gone\xe9.dxf"
    with pytest.raises(dxfconvert.ConversionError) as raised:
        dxfconvert.convert_file(missing, folder + b"/out.dxb")
    assert raised.value.code == 28
    assert os.fsencode(raised.value.message) == b"Unable to open file : " + missing
    assert raised.value.report.startswith(b"\nUnable to open file : " + missing + b"  28\n")


def test_one_file_on_both_sides_is_refused(sample, tmp_path):
    plan = tmp_path / "plan.dxf"
    plan.write_bytes(sample)
    os.link(plan, tmp_path / "hard.dxf")
    os.symlink(plan, tmp_path / "link.dxf")
    names = [
        (plan, plan),
        (str(plan), str(plan)),
        (os.fsencode(plan), os.fsencode(plan)),
        (plan, tmp_path / "." / "plan.dxf"),
        (plan, tmp_path / "hard.dxf"),
        (tmp_path / "link.dxf", plan),
        (tmp_path / "missing.dxf", tmp_path / "missing.dxf"),
    ]
    for source, target in names:
        with pytest.raises(dxfconvert.ConversionError) as raised:
            dxfconvert.convert_file(source, target)
        error = raised.value
        assert (error.code, error.message, error.position, error.system_error) == (
            61, "To Dangerous to attempt change into same filename!", 0, 0), (source, target)
        assert str(error) == "To Dangerous to attempt change into same filename!  61"
        assert error.report == b" To Dangerous to attempt change into same filename!  61\n"
    assert plan.read_bytes() == sample
    assert not (tmp_path / "missing.dxf").exists()


def test_gil_is_released_while_converting(sample, tmp_path):
    # The conversion reads a FIFO that a Python thread feeds: it can only finish if the thread
    # runs while the conversion waits for its input, that is, without the GIL. Were the GIL held,
    # the two would wait for each other, and the bound below ends the test.
    fifo = tmp_path / "in.fifo"
    os.mkfifo(fifo)

    def feed():
        with open(fifo, "wb") as pipe:
            for start in range(0, len(sample), 4096):
                pipe.write(sample[start:start + 4096])
                pipe.flush()

    faulthandler.dump_traceback_later(60, exit=True)
    feeder = threading.Thread(target=feed)
    feeder.start()
    try:
        assert dxfconvert.convert_file(fifo, tmp_path / "out.dxb") == "to_binary"
    finally:
        feeder.join()
        faulthandler.cancel_dump_traceback_later()
    assert (tmp_path / "out.dxb").read_bytes() == dxfconvert.to_binary(sample)


def test_documented_example(tmp_path, monkeypatch, capsys):
    text = PYTHON_DOC.read_text()
    example = re.search(r"```python\n(.*?)```", text, re.S).group(1)
    # Run as documented, from a folder that holds samples/ (the project's root there).
    (tmp_path / "samples").mkdir()
    shutil.copy(SAMPLES / "floor_plan.dxf", tmp_path / "samples" / "floor_plan.dxf")
    monkeypatch.chdir(tmp_path)
    exec(compile(example, "python.md", "exec"), {})
    assert (tmp_path / "floor_plan.dxb").read_bytes().startswith(SENTINEL)
    assert capsys.readouterr().out == "6 Not a valid binary dxf. 0\n"
