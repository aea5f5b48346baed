"""Turns one bench run's figures into the table of bench/README.md and the
data of its chart.

report.py RESULTS_DIR [README]
RESULTS_DIR holds gl.json and glut.json (Google Benchmark), perl.json,
pyopengl.json and pyopengl-nocheck.json (the scripted rows) and the
callgrind dumps gl.out.* and glut.out.*. The table goes to
RESULTS_DIR/results.md and the chart's data to RESULTS_DIR/chart.dat; given
README, the table also replaces the results block of that file.
"""
import glob
import json
import os
import platform
import re
import sys

# Row, label, and the runtime calls an accepted call must cost: one per
# scalar argument, three per array, one per fresh result, one per invocation.
ROWS = [
    ("color3f", "glColor3f (3 Float)", 3),
    ("translatef", "glTranslatef (3 Float)", 3),
    ("vertex3f", "glVertex3f in glBegin/glEnd", 3),
    ("lightfv", "glLightfv (2 Integer, Float array)", 5),
    ("getError", "glGetError (Integer result)", 1),
    ("isEnabled", "glIsEnabled (Integer, Integer result)", 2),
    ("constant", "GL_COLOR_BUFFER_BIT accessor", 1),
    ("getFloatv16", "glGetFloatv, 16-element array", 4),
    ("getFloatv1M", "glGetFloatv, 1,000,000-element array", 4),
    ("selectBuffer16", "glSelectBuffer, 16-element array", 4),
    ("selectBuffer1M", "glSelectBuffer, 1,000,000-element array", 4),
    ("idle", "idle event: trampoline to host method", 1),
    ("timer", "timer event (1 Integer): trampoline to host method", 2),
]
# Instructions a native call adds to the direct call at the floor of the call
# contract (bench/README.md, "The floor"): the converters (16 each), their
# conformance tests (6 each), the push of a fresh result (14), the wrapper
# (29 for three Floats, 10 for glGetError, 21 for glIsEnabled, the error
# mode's test included) and the difference between the loops (1 to 4).
FLOOR = [("color3f", "glColor3f", 96), ("translatef", "glTranslatef", 96),
         ("vertex3f", "glVertex3f", 96), ("getError", "glGetError", 28),
         ("isEnabled", "glIsEnabled", 60)]
# What the nesting of the calls the contract requires leaves glColor3f against
# the direct call, and the run-to-run noise allowed on top of it.
NESTING_FLOOR = 5.0
NOISE = 0.1
SCRIPTED = [("Perl", "perl.json"), ("PyOpenGL", "pyopengl.json"),
            ("PyOpenGL, no error checking", "pyopengl-nocheck.json")]
BEGIN, END = "<!-- results:begin -->", "<!-- results:end -->"


def google_benchmark(path):
    """{"row/variant": {"median": ns, "stddev": ns, counters...}}"""
    figures = {}
    with open(path) as f:
        for b in json.load(f)["benchmarks"]:
            entry = figures.setdefault(b["run_name"], {})
            entry[b["aggregate_name"]] = b["real_time"]
            if b["aggregate_name"] == "median":
                entry.update({k: v for k, v in b.items() if k.endswith("calls") or k in
                              ("conjunct", "push", "packed_array_type", "packed_array_at")})
    return figures


def instructions(results):
    """{"row/variant": instructions per call} from the callgrind dumps."""
    counts = {}
    for path in glob.glob(os.path.join(results, "*.out.*")):
        with open(path) as f:
            text = f.read()
        trigger = re.search(r"^desc: Trigger: Client Request: (\S+) x(\d+)$", text, re.M)
        total = re.search(r"^summary: (\d+)$", text, re.M)
        if trigger and total:
            counts[trigger.group(1)] = int(total.group(1)) / int(trigger.group(2))
    return counts


def fmt(value, digits=1):
    return "" if value is None else f"{value:,.{digits}f}"


def cpu_model():
    try:
        with open("/proc/cpuinfo") as f:
            return re.search(r"^model name\s*:\s*(.*)$", f.read(), re.M).group(1)
    except (OSError, AttributeError):
        return platform.processor()


def main(results, readme=None):
    native = {**google_benchmark(os.path.join(results, "gl.json")),
              **google_benchmark(os.path.join(results, "glut.json"))}
    scripted = {}
    renderer = ""
    for variant, file in SCRIPTED:
        with open(os.path.join(results, file)) as f:
            data = json.load(f)
        renderer = data.get("renderer", renderer)
        scripted[variant] = {row: v["median_ns"] for row, v in data["rows"].items()}
    counted = instructions(results)

    def ns(row, variant):
        return native.get(f"{row}/{variant}", {}).get("median")

    lines = [
        "| call | C ns | ours ns | ours / C | ours − C ns | Perl ns | PyOpenGL ns | "
        "PyOpenGL, no error checking, ns | C instructions | ours instructions | "
        "runtime calls (expected) |",
        "|---|--:|--:|--:|--:|--:|--:|--:|--:|--:|--:|",
    ]
    chart = ["# call C ours Perl PyOpenGL PyOpenGL-no-error-checking"]
    calls_ok = True
    for row, label, expected in ROWS:
        c, ours = ns(row, "C"), ns(row, "ours")
        measured = native.get(f"{row}/ours", {}).get("runtime_calls")
        calls_ok = calls_ok and measured == expected
        others = [scripted[v].get(row) for v, _ in SCRIPTED]
        lines.append("| " + " | ".join([
            label, fmt(c), fmt(ours), fmt(ours / c if c and ours else None, 2),
            fmt(ours - c if c is not None and ours is not None else None),
            *(fmt(o) for o in others),
            fmt(counted.get(f"{row}/C")), fmt(counted.get(f"{row}/ours")),
            f"{fmt(measured, 0)} ({expected})"]) + " |")
        values = [c, ours, *others]
        chart.append(f'"{label}" ' + " ".join("?" if v is None else f"{v:.3f}" for v in values))

    c, ours = ns("color3f", "C"), ns("color3f", "ours")
    overhead = ours - c
    perl = scripted["Perl"]["color3f"] - c
    py = scripted["PyOpenGL"]["color3f"] - c
    py_nocheck = scripted["PyOpenGL, no error checking"]["color3f"] - c

    def verdict(ok):
        return "met" if ok else "**missed**"

    def flat(name):
        small, large = native[f"{name}16/ours"], native[f"{name}1M/ours"]
        noise = 2 * max(small["stddev"], large["stddev"])
        diff = large["median"] - small["median"]
        return (f"{fmt(small['median'])} ns with 16 elements, {fmt(large['median'])} ns with "
                f"1,000,000: a difference of {fmt(diff)} ns against a noise band of "
                f"±{fmt(noise)} ns (twice the larger standard deviation): "
                f"{verdict(abs(diff) <= noise)}")

    def floor(row, function, added):
        direct, native_count = counted.get(f"{row}/C"), counted.get(f"{row}/ours")
        if direct is None or native_count is None:
            return f"`{function}`: not counted: **missed**"
        return (f"`{function}` {fmt(native_count)} against {fmt(direct + added)} "
                f"({fmt(direct)} direct, {added} added): "
                f"{verdict(round(native_count - direct, 1) <= added)}")

    ratio = ours / c
    targets = [
        "- Instructions at the floor of the call contract: " +
        "; ".join(floor(*f) for f in FLOOR) + ".",
        f"- Time at the nesting floor: `glColor3f` ours / C = {fmt(ratio, 2)} (floor about "
        f"{fmt(NESTING_FLOOR, 0)}, at most {fmt(NESTING_FLOOR * (1 + NOISE), 1)} with "
        f"noise): {verdict(ratio <= NESTING_FLOOR * (1 + NOISE))}.",
        f"- Overhead against the other bindings: ours adds {fmt(overhead)} ns per "
        f"`glColor3f` call; Perl's binding adds {fmt(perl)} ns (a tenth: {fmt(perl / 10, 2)}): "
        f"{verdict(overhead <= perl / 10)}; PyOpenGL adds {fmt(py)} ns (a hundredth: "
        f"{fmt(py / 100, 2)}): {verdict(overhead <= py / 100)}; without its error checking "
        f"{fmt(py_nocheck)} ns (a hundredth: {fmt(py_nocheck / 100, 2)}): "
        f"{verdict(overhead <= py_nocheck / 100)}.",
        f"- `glGetFloatv`: {flat('getFloatv')}.",
        f"- `glSelectBuffer`: {flat('selectBuffer')}.",
        f"- Runtime calls per accepted call equal one per scalar, three per array (plus one "
        f"per fresh result or invocation) on every row: {verdict(calls_ok)}.",
    ]
    core = os.environ.get("TARSEL_BENCH_CORE")
    pinned = f", the timed rows on core {core}" if core else ""
    setting = (f"Measured on {cpu_model()}, {os.cpu_count()} cores{pinned}; "
               f"renderer {renderer}; medians of 10 repetitions after warm-up.")
    block = "\n".join([BEGIN, setting, "", *lines, "", "Targets:", "", *targets, END])

    with open(os.path.join(results, "results.md"), "w") as f:
        f.write(block + "\n")
    with open(os.path.join(results, "chart.dat"), "w") as f:
        f.write("\n".join(chart) + "\n")
    if readme:
        with open(readme) as f:
            text = f.read()
        if BEGIN not in text or END not in text:
            sys.exit(f"{readme} has no {BEGIN} ... {END} block")
        head, rest = text.split(BEGIN, 1)
        with open(readme, "w") as f:
            f.write(head + block + rest.split(END, 1)[1])
    print(block)

if __name__ == "__main__":
    main(*sys.argv[1:])
