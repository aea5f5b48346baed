"""The scripted rows' measurement, the same method as the C harness: warm-up,
then repetitions interleaved across rows, each long enough to time, and the
median nanoseconds per call of each row."""
import json
import statistics
import sys
import time

BATCH = 1000
REPETITIONS = 10
SECONDS_PER_REPETITION = 0.05
WARMUP_SECONDS = 0.2


def batches_per_repetition(run):
    start = time.perf_counter()
    done = 0
    while time.perf_counter() - start < WARMUP_SECONDS:
        run(BATCH)
        done += 1
    per_batch = (time.perf_counter() - start) / done
    return max(1, round(SECONDS_PER_REPETITION / per_batch))


def measure(table):
    sizes = {name: batches_per_repetition(run) for name, run in table.items()}
    samples = {name: [] for name in table}
    for _ in range(REPETITIONS):
        for name, run in table.items():
            start = time.perf_counter_ns()
            for _ in range(sizes[name]):
                run(BATCH)
            samples[name].append((time.perf_counter_ns() - start) / (sizes[name] * BATCH))
    return samples


def report(variant, samples, **facts):
    json.dump({"variant": variant, **facts,
               "rows": {name: {"median_ns": statistics.median(s), "samples_ns": s}
                        for name, s in samples.items()}},
              sys.stdout, indent=1)
    sys.stdout.write("\n")
