#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Quellarin project
# SPDX-License-Identifier: GPL-3.0-or-later

"""quellarin-check --json as a script sees it: run without a display, parsed back with Python's
json module, keys and types as the manual page documents them, exit statuses 0 to 6.

    json_output_test.py QUELLARIN_CHECK
"""

import json
import os
import subprocess
import sys
import tempfile

program = sys.argv[1]
# No display and no Qt platform: the JSON mode must not need one.
env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
# Russian regional settings whatever the caller's: LC_ALL outranks LC_NUMERIC and LANG.
env["LC_ALL"] = "ru_RU.UTF-8"
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)


def run(*args):
    return subprocess.run([program, *args], env=env, capture_output=True, timeout=60)


def report_bytes(fields):
    """A report as Quellarin saves it: 19 lines, Windows-1251, CR LF."""
    lines = [
        "*" * 65,
        "*" + " " * 23 + "Quellarin 4.0.0.0" + " " * 23 + "*",
        "*" * 65,
        "-" * 65,
        "",
        "*" * 24 + "Исходные данные" + "*" * 25,
        "Значения h21э транзисторов VT1 и VT2: " + fields[0],
        "Токи коллекторов транзисторов VT1 и VT2: " + fields[1] + " мА",
        "Выходное напряжение: " + fields[2] + " В",
        "Частота генерируемых импульсов: " + fields[3] + " кГц",
        "-" * 64,
        "",
        "*" * 23 + "Результаты расчёта" + "*" * 23,
        "Граничная частота транзисторов VT1 и VT2: 0 кГц",
        "Ёмкости конденсаторов С1 и С2: 0 нФ",
        "Напряжение источника питания Uип: 0 В",
        "Сопротивления резисторов R1 и R4: 0 Ом",
        "Сопротивления резисторов R2 и R3: 0 кОм",
        "-" * 64,
    ]
    return "".join(line + "\r\n" for line in lines).encode("cp1251")


def is_number(value):
    return isinstance(value, (int, float)) and not isinstance(value, bool)


# The mid-frequency example from the arguments.
result = run("--json", "25", "8", "7", "10")
check(result.returncode == 0, f"--json 25 8 7 10 exits with {result.returncode}: {result.stderr!r}")
check(result.stderr == b"", f"--json 25 8 7 10 writes to stderr: {result.stderr!r}")
data = json.loads(result.stdout.decode("utf-8"))
for key in ("inputs", "options", "ideal", "parts", "predicted", "tolerance", "warnings"):
    check(key in data, f"no key {key}")
check(data["ideal"] == {"cutoff_frequency_khz": "52,5", "capacitance_nf": "3,59",
                        "supply_voltage_v": "9,0", "r1_ohm": "1607", "r2_kohm": "40"},
      f"ideal texts {data['ideal']}")
check(data["parts"]["R1"] == 1600 and data["parts"]["R2"] == 20000 and data["parts"]["C"] == 6.8e-9,
      f"parts {data['parts']}")
for key in ("half_period_s", "output_hz", "swing_v"):
    check(is_number(data["predicted"][key]), f"predicted.{key} is not a number")
for key in ("output_hz_min", "output_hz_max"):
    check(is_number(data["tolerance"][key]), f"tolerance.{key} is not a number")
check(all(set(w) == {"code", "text"} and w["code"].isidentifier() for w in data["warnings"]),
      f"warnings {data['warnings']}")
check(data["options"]["resistor_series"] == "E24" and data["options"]["saturation_margin"] == 2,
      f"options {data['options']}")
check(data["parts"]["saturation_margin_used"] == 2 and data["parts"]["saturation_margin_note"] is None,
      f"margin used {data['parts']}")
check(data["transistor"]["model"].startswith(".model QPNP PNP(IS=1e-14 BF=25 ")
      and data["transistor"]["cutoff_frequency_choice"] == "advised",
      f"transistor {data['transistor']}")
check(data["predicted"]["saturated"] is True and data["tolerance"]["saturation_holds"] is True
      and all(w["code"] != "saturation_lost" for w in data["warnings"]),
      f"saturation {data['predicted']} {data['tolerance']}")

# At h21э 3 the margin asked for is lowered so that the circuit switches; the options keep it.
low = json.loads(run("--json", "3", "10", "5", "1").stdout.decode("utf-8"))
used = low["parts"]["saturation_margin_used"]
check(low["options"]["saturation_margin"] == 2 and is_number(used) and 1 <= used < 2
      and low["parts"]["saturation_margin_note"].startswith("Запас насыщения снижен с 2 до ")
      and all(w["code"] != "not_switching" for w in low["warnings"]),
      f"lowered margin {low['parts']} {low['warnings']}")

# A report whose name holds a quote, a backslash, a control character and a byte that is no
# UTF-8: the JSON stays valid, and the inputs are the report's.
with tempfile.TemporaryDirectory() as folder:
    name = os.path.join(os.fsencode(folder), b'mid "x\\y\x01\xff.txt')
    with open(name, "wb") as f:
        f.write(report_bytes(["25", "8", "7", "10"]))
    result = subprocess.run([program, "--json", name], env=env, capture_output=True, timeout=60)
    check(result.returncode == 0, f"report: exit {result.returncode}, {result.stderr!r}")
    data = json.loads(result.stdout.decode("utf-8"))
    check(data["inputs"]["source"] == "report", "report source")
    check(data["inputs"]["texts"] == {"h21e": "25", "collector_current_ma": "8",
                                      "output_voltage_v": "7", "pulse_frequency_khz": "10"},
          f"report texts {data['inputs']['texts']}")
    check(data["inputs"]["report"].endswith('mid "x\\y\x01\ufffd.txt'),
          f"report path {data['inputs']['report']!r}")
    check(data["parts"]["R1"] == 1600, "report parts")

    # A report with a zero frequency: refused with the field's own message.
    bad = os.path.join(folder, "bad.txt")
    with open(bad, "wb") as f:
        f.write(report_bytes(["25", "8", "7", "0"]))
    result = run("--json", bad)
    check(result.returncode == 1 and result.stdout == b"", f"bad report: exit {result.returncode}")
    check("Частота генерируемых импульсов, кГц" in result.stderr.decode("utf-8"), "bad report message")

    # A FIFO is refused at once.
    fifo = os.path.join(folder, "fifo")
    os.mkfifo(fifo)
    result = run("--json", fifo)
    check(result.returncode == 1 and "не обычный файл" in result.stderr.decode("utf-8"),
          f"fifo: exit {result.returncode}, {result.stderr!r}")

# The simulation in the real ngspice: every key the manual page names, measured values as numbers.
result = run("--json", "--simulate", "25", "8", "7", "10")
check(result.returncode == 0, f"--simulate: exit {result.returncode}, {result.stderr!r}")
simulated = json.loads(result.stdout.decode("utf-8")).get("simulated", {})
check(simulated.get("status") == "measured", f"simulated {simulated}")
measured_keys = ("output_hz", "period_s", "duty_cycle", "rise_time_s", "fall_time_s",
                 "low_level_v", "high_level_v", "swing_v", "max_base_emitter_v", "periods")
for key in ("elapsed_s", "R1", "R2", "C", "gain", "cutoff_frequency_hz", "predicted_output_hz",
            *measured_keys):
    check(is_number(simulated.get(key)), f"simulated.{key} is not a number: {simulated.get(key)!r}")
check(simulated.get("parts") == "standard" and simulated.get("model") is None
      and simulated.get("cutoff_frequency_is_needed") is False, f"simulated {simulated}")
# The circuit runs at the check's prediction, and oscillates (a symmetric duty cycle).
check(abs(simulated.get("output_hz", 0) / simulated.get("predicted_output_hz", 1) - 1) <= 0.03,
      f"simulated output {simulated.get('output_hz')}")
check(0.4 < simulated.get("duty_cycle", 0) < 0.6, f"duty cycle {simulated.get('duty_cycle')}")

# Without ngspice (nothing on the PATH) the check is still printed, with the reason: exit 3.
bare = dict(env, PATH="")
result = subprocess.run([program, "--json", "--simulate", "25", "8", "7", "10"], env=bare,
                        capture_output=True, timeout=60)
check(result.returncode == 3, f"no ngspice: exit {result.returncode}")
check("sudo apt install ngspice" in result.stderr.decode("utf-8"), f"no ngspice: {result.stderr!r}")
simulated = json.loads(result.stdout.decode("utf-8")).get("simulated", {})
check(simulated.get("status") == "unavailable" and "sudo apt install ngspice" in simulated.get("message", ""),
      f"no ngspice: {simulated}")
check(all(simulated.get(key, 0) is None for key in measured_keys), f"no ngspice: {simulated}")

# A model file with a control section is refused before anything runs.
with tempfile.TemporaryDirectory() as folder:
    model = os.path.join(folder, "evil.lib")
    with open(model, "w") as f:
        f.write(".model Q PNP(BF=100)\n.control\nshell touch pwned\n.endc\n")
    result = run("--json", "--simulate", "--model", model, "25", "8", "7", "10")
    check(result.returncode == 1 and result.stdout == b"", f"control model: exit {result.returncode}")
    check("«.control» не допускается" in result.stderr.decode("utf-8"), f"control model: {result.stderr!r}")

# The Monte Carlo as the manual page documents it: one frequency a run, the statistics of them.
result = run("--json", "--monte-carlo=6", "--seed=4", "25", "8", "7", "10")
check(result.returncode == 0, f"--monte-carlo: exit {result.returncode}, {result.stderr!r}")
monte_carlo = json.loads(result.stdout.decode("utf-8")).get("monte_carlo", {})
check(monte_carlo.get("status") == "done" and monte_carlo.get("runs") == 6
      and monte_carlo.get("seed") == 4 and monte_carlo.get("failures") == 0, f"{monte_carlo}")
frequencies = monte_carlo.get("frequencies_hz", [])
check(len(frequencies) == 6 and all(is_number(f) for f in frequencies), f"{frequencies}")
if frequencies:
    ranked = sorted(frequencies)
    check(abs(monte_carlo.get("median_hz", 0) - (ranked[2] + ranked[3]) / 2) < 1e-9 * ranked[3],
          f"median {monte_carlo}")
    check(ranked[0] <= monte_carlo.get("percentile_1_hz", 0) <= monte_carlo.get(
        "percentile_99_hz", 0) <= ranked[-1], f"percentiles {monte_carlo}")
    inside = sum(monte_carlo["predicted_hz_min"] <= f <= monte_carlo["predicted_hz_max"]
                 for f in frequencies)
    check(monte_carlo.get("share_inside") == inside / 6, f"share inside {monte_carlo}")

result = run("--json", "1", "8", "7", "10")
check(result.returncode == 1 and result.stdout == b"", f"refused inputs: exit {result.returncode}")
result = run("--json", "25", "8", "7")
check(result.returncode == 2 and b"quellarin-check --help" in result.stderr,
      f"bad usage: exit {result.returncode}")
# A mistyped option is bad usage also where the window could not open; Qt's own options are not.
for args in (["--jsno", "25", "8", "7", "10"], ["--bogus"], ["-style", "fusion", "--bogus"]):
    result = run(*args)
    check(result.returncode == 2 and b"quellarin-check --help" in result.stderr,
          f"{args}: exit {result.returncode}, {result.stderr!r}")
result = run("--help")
check(result.returncode == 0 and result.stdout.startswith("Использование:".encode()), "--help")
result = run("--version")
check(result.returncode == 0 and result.stdout.startswith(b"quellarin-check (Quellarin) "), "--version")

# Output that cannot be written is not a success: a full disk, or a standard output that the
# program was started without. Status 5, and the reason in Russian on the error stream.
for args in (["--help"], ["--version"], ["--json", "25", "8", "7", "10"]):
    with open("/dev/full", "wb") as full:
        result = subprocess.run([program, *args], env=env, stdout=full, stderr=subprocess.PIPE,
                                timeout=60)
    check(result.returncode == 5 and "на диске не осталось места" in result.stderr.decode("utf-8"),
          f"{args} > /dev/full: exit {result.returncode}, {result.stderr!r}")
    result = subprocess.run([program, *args], env=env, stderr=subprocess.PIPE, timeout=60,
                            preexec_fn=lambda: os.close(1))
    check(result.returncode == 5
          and "стандартный поток вывода закрыт" in result.stderr.decode("utf-8"),
          f"{args} >&-: exit {result.returncode}, {result.stderr!r}")

# The window without a display: status 6 and a Russian message, not Qt's abort.
result = run("25", "8", "7", "10")
check(result.returncode == 6
      and "не удалось открыть окно: нет графического дисплея" in result.stderr.decode("utf-8"),
      f"no display: exit {result.returncode}, {result.stderr!r}")

for failure in failures:
    print("FAIL:", failure)
sys.exit(1 if failures else 0)
