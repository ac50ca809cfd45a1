"""What the tests of the Python package share: the demo drive in a fresh
directory, and the programs run headless on it with a key script, as a user
would run them, so the module's figures can be compared with the pages the
programs print."""

import os
import pathlib
import shutil
import subprocess
from decimal import ROUND_HALF_UP, Decimal

import pytest

ROOT = pathlib.Path(__file__).resolve().parents[2]
SAMPLES = ROOT / "samples"
BIN = pathlib.Path(os.environ.get("TESSERA_BIN", ROOT / "build" / "bin")).resolve()


@pytest.fixture
def demo(tmp_path):
    """A copy of the demo drive."""
    for f in SAMPLES.iterdir():
        if f.suffix in (".DAT", ".TXT") or f.name == "CODES":
            shutil.copy(f, tmp_path / f.name)
    return tmp_path


class Run:
    """One headless run: the printer's lines, the screens and the pictures."""

    def __init__(self, directory, status):
        self.directory = directory
        self.status = status
        printer = directory / "LPT1.PRN"
        self.printer = printer.read_bytes().decode("latin-1") if printer.exists() else ""
        screens = directory / "screens.txt"
        self.screens = screens.read_text(encoding="utf-8") if screens.exists() else ""

    def lines(self):
        """The printer's lines, control codes 15 and 18 taken out, form feeds kept as lines."""
        text = self.printer.replace("\x0f", "").replace("\x12", "")
        return text.split("\r\n")

    def pages(self):
        return [p.split("\r\n") for p in self.printer.replace("\x0f", "").replace("\x12", "").split("\f")]

    def picture(self, n, kind="png"):
        return (self.directory / "pictures" / f"picture-{n}.{kind}").read_bytes()


@pytest.fixture
def run_program(demo):
    """run_program(name, keys) runs build/bin/NAME on the demo drive."""

    def run(name, keys):
        program = BIN / name
        if not program.exists():
            pytest.skip(f"{program} is not built")
        (demo / "keys.txt").write_text(keys)
        (demo / "pictures").mkdir(exist_ok=True)
        env = dict(os.environ, TESSERA_PRINTER=str(demo / "LPT1.PRN"), TESSERA_HANDOFF=str(demo / "handoff"),
                   TESSERA_DRIVE_A=str(demo), TESSERA_DRIVE_B=str(demo))
        done = subprocess.run([str(program), "--keys", "keys.txt", "--screen", "screens.txt", "--pictures",
                               "pictures"], cwd=demo, env=env, capture_output=True, timeout=120)
        assert done.returncode in (0, 3), done.stderr.decode()
        return Run(demo, done.returncode)

    return run


def printed(value, decimals):
    """A single as a number template prints it: the exact binary value rounded
    half away from zero to `decimals` places."""
    q = Decimal(1).scaleb(-decimals)
    d = Decimal(float(value)).quantize(q, rounding=ROUND_HALF_UP)
    return f"{d:.{decimals}f}" if decimals > 0 else f"{d:.0f}"
