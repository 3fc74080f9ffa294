#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Quellarin project
# SPDX-License-Identifier: GPL-3.0-or-later

"""quellarin-check's simulator runs when the program itself meets a fault:

- ended by SIGINT, SIGTERM, SIGHUP or SIGKILL during a run, in --json --simulate and in the
  window, with a simulator that hangs and has a helper in its group and one that left it
  (setsid): no process of the run and no private folder is left;
- started with SIGCHLD ignored: a simulator that aborts is told as a crash by signal 6, one that
  exits with 1 as code 1;
- run with its temporary folder on a full disk: the disk is named as the cause.

    run_faults_test.py QUELLARIN_CHECK FAKES_FOLDER

Each run has a TMPDIR of its own, so that its private folders, and its processes (by their
environment), are told apart from anything else on the machine. Every wait is for a condition,
with a generous deadline.
"""

import glob
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

program = os.path.abspath(sys.argv[1])
fakes = os.path.abspath(sys.argv[2])
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAILED:", what, flush=True)


def wait_for(condition, seconds=60):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if condition():
            return True
        time.sleep(0.05)
    return condition()


def environment(tmpdir, simulator):
    """The program's environment: a TMPDIR of its own, `simulator` as the ngspice on the PATH."""
    folder = os.path.join(os.path.dirname(tmpdir), "bin")
    os.makedirs(folder, exist_ok=True)
    if simulator is not None:
        os.symlink(simulator, os.path.join(folder, "ngspice"))
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    env.update(TMPDIR=tmpdir, PATH=folder + ":/usr/bin:/bin", LC_ALL="ru_RU.UTF-8",
               QT_QPA_PLATFORM="offscreen")
    return env


def processes_of(tmpdir):
    """The processes whose environment names `tmpdir`: the program, the run's guard, the
    simulator and everything it started (their TMPDIR is a private folder inside it)."""
    marker = ("TMPDIR=" + tmpdir).encode()
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit() or int(entry) == os.getpid():
            continue
        try:
            with open(f"/proc/{entry}/environ", "rb") as f:
                variables = f.read().split(b"\0")
        except OSError:
            continue  # gone, or a zombie, which holds nothing
        if any(v.startswith(marker) for v in variables):
            found.append(int(entry))
    return found


def private_folders(tmpdir):
    return glob.glob(os.path.join(tmpdir, "quellarin-ngspice-*"))


def ends_by_signal(mode, sig):
    what = f"{mode}, {signal.Signals(sig).name}"
    with tempfile.TemporaryDirectory() as root:
        tmpdir = os.path.join(root, "tmp")
        os.mkdir(tmpdir)
        env = environment(tmpdir, os.path.join(fakes, "hang.sh"))
        args = ["--simulate", "25", "8", "7", "10"]
        if mode == "json":
            args.insert(0, "--json")
        with open(os.path.join(root, "out"), "wb") as out:
            process = subprocess.Popen([program, *args], env=env, stdout=out,
                                       stderr=subprocess.STDOUT, start_new_session=True)
            notes = os.path.join(tmpdir, "hang-helper.pid")
            started = wait_for(lambda: os.path.exists(notes) and os.path.getsize(notes) > 0)
            check(started, f"{what}: the simulator did not start")
            # Both helpers run: the one in the simulator's group and the one that left it.
            helpers = []
            for note in ("hang-helper.pid", "hang-escaped.pid"):
                try:
                    with open(os.path.join(tmpdir, note)) as f:
                        helpers.append(int(f.read()))
                except (OSError, ValueError):
                    check(False, f"{what}: no {note}")
            check(all(pid in processes_of(tmpdir) for pid in helpers),
                  f"{what}: the helpers {helpers} are not running")
            process.send_signal(sig)
            try:
                status = process.wait(timeout=60)
            except subprocess.TimeoutExpired:
                process.kill()
                status = process.wait()
        check(status == -sig, f"{what}: ended with {status}, not by the signal")
        check(wait_for(lambda: not processes_of(tmpdir)),
              f"{what}: processes of the run left: {processes_of(tmpdir)}")
        check(wait_for(lambda: not private_folders(tmpdir)),
              f"{what}: private folders left: {private_folders(tmpdir)}")
        # Whatever is left goes with the test, so a failure does not leave it running.
        for pid in processes_of(tmpdir):
            os.kill(pid, signal.SIGKILL)


def ignored_sigchld(simulator, expected):
    with tempfile.TemporaryDirectory() as root:
        tmpdir = os.path.join(root, "tmp")
        os.mkdir(tmpdir)
        result = subprocess.run(
            [program, "--json", "--simulate", "25", "8", "7", "10"],
            env=environment(tmpdir, simulator), capture_output=True, timeout=120,
            preexec_fn=lambda: signal.signal(signal.SIGCHLD, signal.SIG_IGN))
        message = result.stderr.decode("utf-8", "replace")
        check(result.returncode == 3 and expected in message,
              f"SIGCHLD ignored, {simulator}: exit {result.returncode}, {message!r}")
        check(not private_folders(tmpdir), f"SIGCHLD ignored, {simulator}: folders left")


def full_disk():
    """The real ngspice with its temporary folder on a disk of 64 KB, in a mount namespace of
    its own; skipped where no tmpfs can be mounted there."""
    unshare = shutil.which("unshare")
    ngspice = shutil.which("ngspice")
    if unshare is None or ngspice is None:
        print("full disk: skipped (no unshare or ngspice)")
        return
    namespace = [unshare, "-m"] if os.geteuid() == 0 else [unshare, "-r", "-m"]
    with tempfile.TemporaryDirectory() as root:
        tmpdir = os.path.join(root, "tmp")
        os.mkdir(tmpdir)
        mount = 'mount -t tmpfs -o size=64k tmpfs "$1" || exit 99; shift; exec "$@"'
        probe = subprocess.run([*namespace, "sh", "-c", mount, "sh", tmpdir, "true"],
                               capture_output=True)
        if probe.returncode != 0:
            print("full disk: skipped (no tmpfs can be mounted here)")
            return
        result = subprocess.run(
            [*namespace, "sh", "-c", mount, "sh", tmpdir,
             program, "--json", "--simulate", "25", "8", "7", "10"],
            env=environment(tmpdir, ngspice), capture_output=True, timeout=120)
        message = result.stderr.decode("utf-8", "replace")
        check(result.returncode == 3 and "не осталось места на диске" in message
              and "оборвана" not in message,
              f"full disk: exit {result.returncode}, {message!r}")


for mode in ("json", "window"):
    for sig in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP, signal.SIGKILL):
        ends_by_signal(mode, sig)
ignored_sigchld(os.path.join(fakes, "abort.sh"), "сигнал 6, SIGABRT")
ignored_sigchld("/bin/false", "ngspice завершился (код 1)")
full_disk()

if failures:
    print(f"{len(failures)} failed")
    sys.exit(1)
print("all passed")
