#!/usr/bin/env python3
"""The program's own processor time and peak resident memory, without its
children's: ZIP uploads on a demonstration board, each processed by its own
run of the program the way the board's upload batch runs it, then all of
them by one run over a wildcard.

usage: bench/process_own_use.py BUILD-FOLDER [UPLOADS [PROGRAM]]
  UPLOADS default 200; PROGRAM another veltrane to measure with the same tools

Own processor time comes from `perf stat --no-inherit` (the program alone);
peak resident memory from VmHWM in /proc, read every millisecond until the
run ends. /usr/bin/time cannot tell them apart: its figures take in the
tools the program waits for, the virus scanner above all."""
import os, shutil, subprocess, sys, tempfile, time

build = os.path.abspath(sys.argv[1])
count = int(sys.argv[2]) if len(sys.argv) > 2 else 200
root = tempfile.mkdtemp(prefix="veltrane-own-")
for d in ("c", "w", "bin", "stage"):
    os.makedirs(os.path.join(root, d))
env = dict(os.environ, VELTRANE_DRIVES=f"C={root}/c;W={root}/w;V={root}/bin")
env.pop("WCNODEID", None)
# Node 2's DOOR.SYS names COM2: a device that does not exist, so that no
# serial port of the machine is touched (the run logs that it cannot open it).
env["VELTRANE_COM2"] = f"{root}/no-modem"
for name in os.listdir(build):
    if name.endswith(".EXE") or name in ("veltrane", "SCAN.NDB"):
        shutil.copy2(os.path.join(build, name), os.path.join(root, "bin"))
# Made under the same drive map, so the board's paths name its own C: drive.
subprocess.run([os.path.join(build, "wildcat/demo/make_board"), f"{root}/c/WC"], check=True, env=env,
               stdout=subprocess.DEVNULL)
board = f"{root}/c/WC"
uploads = f"{board}/FILES/UPLOADS"
stage = f"{root}/stage"
members = f"{stage}/members"
os.makedirs(members)
for i in range(count):
    with open(f"{members}/README.TXT", "w") as f:
        f.write(f"Upload {i} of the benchmark.\r\n" + "r" * (2000 + i))
    with open(f"{members}/PROGRAM.EXE", "wb") as f:
        f.write(os.urandom(6000) + bytes(range(256)) * 50)
    with open(f"{members}/FILE_ID.DIZ", "w") as f:
        f.write(f"Benchmark upload number {i}\r\n")
    subprocess.run(["zip", "-q", "-X", f"{stage}/UPL{i:05d}.ZIP", "README.TXT", "PROGRAM.EXE", "FILE_ID.DIZ"],
                   cwd=members, check=True)
shutil.rmtree(members)
veltrane = f"{root}/bin/veltrane"
if len(sys.argv) > 3:
    shutil.copy2(sys.argv[3], veltrane)


def reset():
    for n in os.listdir(uploads):
        os.remove(os.path.join(uploads, n))
    for n in os.listdir(stage):
        shutil.copy2(os.path.join(stage, n), uploads)


def peak_kib(args):
    """Runs the program and reads its peak resident set until it ends."""
    p = subprocess.Popen(args, cwd=board, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                         stderr=subprocess.DEVNULL)
    peak = 0
    while p.poll() is None:
        try:
            with open(f"/proc/{p.pid}/status") as f:
                for line in f:
                    if line.startswith("VmHWM:"):
                        peak = max(peak, int(line.split()[1]))
        except OSError:
            pass
        time.sleep(0.001)
    return peak


def own_ms(args):
    """The program's own processor time in ms (perf task-clock, no children)."""
    out = f"{root}/perf.txt"
    subprocess.run(["perf", "stat", "--no-inherit", "-x", ",", "-e", "task-clock", "-o", out, "--"] + args,
                   cwd=board, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)
    with open(out) as f:
        for line in f:
            if "task-clock" in line:
                return float(line.split(",")[0])
    return float("nan")


def upload_args(i):
    return [veltrane, "-N2", "-WW", f"C:\\WC\\FILES\\UPLOADS\\UPL{i:05d}.ZIP"]


wildcard = [veltrane, "-N2", "-WW", "C:\\WC\\FILES\\UPLOADS\\*.ZIP"]
reset()
start = time.monotonic()
cpu = [own_ms(upload_args(i)) for i in range(count)]
wall = time.monotonic() - start
reset()
peaks = [peak_kib(upload_args(i)) for i in range(count)]
reset()
start = time.monotonic()
one_cpu = own_ms(wildcard)
one_wall = time.monotonic() - start
reset()
one_peak = peak_kib(wildcard)
cpu.sort()
print(f"one run per upload, {count} uploads: wall {1000 * wall / count:.1f} ms per upload")
print(f"  own processor ms per upload: mean {sum(cpu) / count:.2f}  median {cpu[count // 2]:.2f}  max {cpu[-1]:.2f}")
print(f"  peak resident KiB: median {sorted(peaks)[count // 2]}  max {max(peaks)}")
print(f"one run over {count} uploads: wall {1000 * one_wall / count:.1f} ms per upload, "
      f"own processor {one_cpu / count:.2f} ms per upload, peak resident {one_peak} KiB")
shutil.rmtree(root)
