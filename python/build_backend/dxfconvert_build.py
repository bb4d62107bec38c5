"""The build backend of `pip install .`: the Python module dxfconvert, built by CMake.

pip calls these hooks with the project's root as the working folder. The wheel holds the one
extension module CMake builds (target python_module) and its metadata, taken from
pyproject.toml's [project] table; the version is CMakeLists.txt's project(VERSION), the one of
every other part of the project. Only the standard library is used, so that pip needs to fetch
nothing: CMake, a C++ compiler and pybind11 must be installed.

Config settings (pip --config-settings KEY=VALUE):
  build-dir   a folder for CMake's build, kept for the next build to reuse (default: a
              temporary folder, removed afterwards)
  cmake-args  further CMake options, separated by blanks
  jobs        compilers run at once (default: the cores this process may use)
"""

import base64
import hashlib
import importlib.machinery
import os
import re
import shlex
import shutil
import subprocess
import sys
import sysconfig
import tempfile
import tomllib
import zipfile

ROOT = os.getcwd()
MODULE = "dxfconvert"


def _project():
    with open(os.path.join(ROOT, "pyproject.toml"), "rb") as f:
        pyproject = tomllib.load(f)
    return pyproject["project"], pyproject.get("tool", {}).get("dxfconvert", {})


def _version():
    with open(os.path.join(ROOT, "CMakeLists.txt"), encoding="utf-8") as f:
        found = re.search(r"project\(\s*\w+\s+VERSION\s+([0-9.]+)", f.read())
    if not found:
        raise RuntimeError("CMakeLists.txt names no project(... VERSION ...)")
    return found.group(1)


def _dist_info_name():
    return f"{MODULE}-{_version()}.dist-info"


def _metadata():
    project, _ = _project()
    lines = [
        "Metadata-Version: 2.1",
        f"Name: {project['name']}",
        f"Version: {_version()}",
        f"Summary: {project['description']}",
        f"License: {project['license']['text']}",
        "License-File: LICENSE",
        f"Requires-Python: {project['requires-python']}",
    ]
    lines += [f"Author: {author['name']}" for author in project.get("authors", [])]
    lines += [f"Classifier: {classifier}" for classifier in project.get("classifiers", [])]
    readme = project.get("readme")
    body = ""
    if readme:
        lines.append("Description-Content-Type: text/markdown")
        with open(os.path.join(ROOT, readme), encoding="utf-8") as f:
            body = "\n" + f.read()
    return "\n".join(lines) + "\n" + body


def _wheel_tag():
    # The module is built for this interpreter, so the wheel is for it and its platform alone.
    interpreter = f"cp{sys.version_info[0]}{sys.version_info[1]}"
    platform = re.sub(r"[-.]", "_", sysconfig.get_platform())
    return f"{interpreter}-{interpreter}{sys.abiflags}-{platform}"


def _write_dist_info(folder):
    dist_info = os.path.join(folder, _dist_info_name())
    os.makedirs(dist_info, exist_ok=True)
    with open(os.path.join(dist_info, "METADATA"), "w", encoding="utf-8") as f:
        f.write(_metadata())
    with open(os.path.join(dist_info, "WHEEL"), "w", encoding="utf-8") as f:
        f.write(f"Wheel-Version: 1.0\nGenerator: dxfconvert_build\nRoot-Is-Purelib: false\nTag: {_wheel_tag()}\n")
    shutil.copyfile(os.path.join(ROOT, "LICENSE"), os.path.join(dist_info, "LICENSE"))
    return os.path.basename(dist_info)


def _build_module(build_dir, config_settings):
    _, tool = _project()
    cmake = os.environ.get("CMAKE") or shutil.which("cmake")
    if not cmake:
        raise RuntimeError("cmake not found: building the module needs CMake 3.25 or later")
    settings = config_settings or {}
    jobs = settings.get("jobs") or str(len(os.sched_getaffinity(0)))
    configure = [cmake, "-S", ROOT, "-B", build_dir, f"-DPython3_EXECUTABLE={sys.executable}"]
    configure += tool.get("cmake-args", []) + shlex.split(settings.get("cmake-args", ""))
    subprocess.run(configure, check=True, stdout=sys.stderr)
    subprocess.run([cmake, "--build", build_dir, "--target", "python_module", "-j", jobs], check=True, stdout=sys.stderr)
    folder = os.path.join(build_dir, "python")
    for suffix in importlib.machinery.EXTENSION_SUFFIXES:
        built = os.path.join(folder, MODULE + suffix)
        if os.path.isfile(built):
            return built
    raise RuntimeError(
        f"CMake built no module {MODULE} for {sys.executable} in {folder}: is pybind11 installed for it "
        "(Debian: python3-pybind11 or pybind11-dev)? CMake's output above says which interpreter it found")


def _record_line(name, data):
    digest = base64.urlsafe_b64encode(hashlib.sha256(data).digest()).rstrip(b"=").decode()
    return f"{name},sha256={digest},{len(data)}"


def _zip_wheel(wheel_directory, module_path, dist_info_folder):
    name = f"{MODULE}-{_version()}-{_wheel_tag()}.whl"
    dist_info = _dist_info_name()
    entries = [(os.path.basename(module_path), module_path)]
    for file in sorted(os.listdir(os.path.join(dist_info_folder, dist_info))):
        if file != "RECORD":
            entries.append((f"{dist_info}/{file}", os.path.join(dist_info_folder, dist_info, file)))
    record = []
    with zipfile.ZipFile(os.path.join(wheel_directory, name), "w", zipfile.ZIP_DEFLATED) as wheel:
        for archived, path in entries:
            with open(path, "rb") as f:
                data = f.read()
            info = zipfile.ZipInfo(archived, date_time=(2027, 1, 1, 0, 0, 0))
            info.external_attr = (0o755 if archived.endswith(".so") else 0o644) << 16
            info.compress_type = zipfile.ZIP_DEFLATED
            wheel.writestr(info, data)
            record.append(_record_line(archived, data))
        record.append(f"{dist_info}/RECORD,,")
        wheel.writestr(f"{dist_info}/RECORD", "\n".join(record) + "\n")
    return name


def get_requires_for_build_wheel(config_settings=None):
    return []


def prepare_metadata_for_build_wheel(metadata_directory, config_settings=None):
    return _write_dist_info(metadata_directory)


def build_wheel(wheel_directory, config_settings=None, metadata_directory=None):
    settings = config_settings or {}
    kept = settings.get("build-dir")
    build_dir = os.path.abspath(kept) if kept else tempfile.mkdtemp(prefix="dxfconvert-build-")
    try:
        module_path = _build_module(build_dir, settings)
        with tempfile.TemporaryDirectory() as staging:
            _write_dist_info(staging)
            return _zip_wheel(wheel_directory, module_path, staging)
    finally:
        if not kept:
            shutil.rmtree(build_dir, ignore_errors=True)
