"""convert_tree on a tree of drawings: on this machine's cores, and on a dask.distributed cluster
of two worker processes on the loopback interface, with the same outputs and results."""

import os
import pathlib
import signal
import threading
import time

import pytest

import dxfconvert

SAMPLES = pathlib.Path(os.environ["DXF_SAMPLES_DIR"])


@pytest.fixture
def tree(tmp_path):
    """ASCII drawings, a binary one, a binary one cut short, a link to nothing and a text file;
    gives the folder and what each drawing converts to by the in-memory conversions."""
    source = tmp_path / "in"
    (source / "parts" / "deep").mkdir(parents=True)
    plan = (SAMPLES / "floor_plan.dxf").read_bytes()
    bracket = (SAMPLES / "bracket_r2000.dxf").read_bytes()
    binary = dxfconvert.to_binary(plan)
    (source / "floor_plan.dxf").write_bytes(plan)
    (source / "parts" / "BRACKET.DXF").write_bytes(bracket)
    (source / "parts" / "plan_binary.dxf").write_bytes(binary)
    (source / "parts" / "deep" / "cut.dxf").write_bytes(binary[:500])
    (source / "gone.dxf").symlink_to("nowhere.dxf")
    (source / "notes.txt").write_text("not a drawing")
    # A name that is not UTF-8, as an old archive has them.
    (source / os.fsdecode(b"caf\xe9.dxf")).write_bytes(plan)
    expected = {
        os.fsdecode(b"caf\xe9.dxf"): ("to_binary", dxfconvert.to_binary(plan)),
        "floor_plan.dxf": ("to_binary", dxfconvert.to_binary(plan)),
        "parts/BRACKET.DXF": ("to_binary", dxfconvert.to_binary(bracket)),
        "parts/plan_binary.dxf": ("to_ascii", dxfconvert.to_ascii(binary)),
    }
    return source, expected


def outputs_below(folder):
    return {str(p.relative_to(folder)): p.read_bytes() for p in sorted(folder.rglob("*")) if not p.is_dir()}


def relative_results(results, source, target):
    return [
        (os.path.relpath(r.path, source), os.path.relpath(r.output, target), r.status, r.direction,
         r.report and r.report._replace(message=r.report.message.replace(str(source), "SOURCE")))
        for r in results
    ]


def test_tree_converted_locally_with_one_result_per_file(tree, tmp_path):
    source, expected = tree
    target = tmp_path / "out"
    results = dxfconvert.convert_tree(source, target)
    assert [os.path.relpath(r.path, source) for r in results] == [
        os.fsdecode(b"caf\xe9.dxf"), "floor_plan.dxf", "gone.dxf", "parts/BRACKET.DXF", "parts/deep/cut.dxf", "parts/plan_binary.dxf"]
    by_name = {os.path.relpath(r.path, source): r for r in results}
    for name, (direction, _) in expected.items():
        assert (by_name[name].status, by_name[name].direction, by_name[name].report) == ("converted", direction, None)
    assert by_name["parts/deep/cut.dxf"].report == dxfconvert.Report(
        "Unable to read binary dxf.", 8, 500, 0, "Error 0", False)
    gone = by_name["gone.dxf"]
    assert gone.status == "failed"
    assert gone.report == dxfconvert.Report(f"Unable to open file : {source / 'gone.dxf'}", 28, -2, 2,
                                            "No such file or directory", False)
    # The drawings that converted and nothing else: no output for a failure, no temporary left.
    assert outputs_below(target) == {name: data for name, (_, data) in expected.items()}

    again = dxfconvert.convert_tree(str(source), str(target), update=True)
    assert [r.status for r in again] == ["skipped", "skipped", "failed", "skipped", "failed", "skipped"]


def test_direction_is_forced_or_refused(tree, tmp_path):
    source, _ = tree
    forced = dxfconvert.convert_tree(source / "floor_plan.dxf", tmp_path / "forced", direction="to_ascii")
    assert [(r.status, r.direction, r.report.code) for r in forced] == [("failed", "to_ascii", 6)]
    assert not (tmp_path / "forced").exists() or outputs_below(tmp_path / "forced") == {}
    with pytest.raises(ValueError):
        dxfconvert.convert_tree(source, tmp_path / "out", direction="sideways")


def test_ctrl_c_stops_a_long_batch_between_files(tmp_path):
    source = tmp_path / "in"
    source.mkdir()
    plan = (SAMPLES / "floor_plan.dxf").read_bytes()
    for i in range(4000):
        (source / f"d{i}.dxf").write_bytes(plan)
    target = tmp_path / "out"

    def interrupt_once_converting():
        deadline = time.monotonic() + 60
        while time.monotonic() < deadline and not (target.exists() and any(target.iterdir())):
            time.sleep(0.001)
        os.kill(os.getpid(), signal.SIGINT)

    interrupter = threading.Thread(target=interrupt_once_converting)
    interrupter.start()
    try:
        with pytest.raises(KeyboardInterrupt):
            dxfconvert.convert_tree(source, target)
    finally:
        interrupter.join()
    outputs = outputs_below(target)
    # Stopped before the end, with every output whole and no temporary left.
    assert 0 < len(outputs) < 4000
    assert set(outputs.values()) == {dxfconvert.to_binary(plan)}
    assert all(name.startswith("d") and name.endswith(".dxf") for name in outputs)


def test_tree_converted_on_a_cluster_as_locally(tree, tmp_path):
    try:
        from distributed import Client, LocalCluster
    except ImportError:
        if os.environ.get("CI", "false") not in ("", "false"):
            raise
        pytest.skip("dask.distributed is not installed (Debian package python3-distributed)")
    source, expected = tree
    local = dxfconvert.convert_tree(source, tmp_path / "local")
    # Worker processes of their own, which import the module as any worker must.
    with LocalCluster(n_workers=2, threads_per_worker=1, processes=True, host="127.0.0.1",
                      dashboard_address=None, local_directory=tmp_path / "workers") as cluster, \
            Client(cluster) as client:
        remote = dxfconvert.convert_tree(source, tmp_path / "cluster", client=client)
        # Each worker process's own count of the tasks it ran: the conversions ran there.
        executed = client.run(lambda dask_worker: dask_worker.state.executed_count)
    assert len(executed) == 2 and sum(executed.values()) > 0
    assert relative_results(remote, source, tmp_path / "cluster") == relative_results(local, source, tmp_path / "local")
    assert outputs_below(tmp_path / "cluster") == outputs_below(tmp_path / "local")
    assert outputs_below(tmp_path / "local") == {name: data for name, (_, data) in expected.items()}
