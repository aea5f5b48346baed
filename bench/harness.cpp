/*
 * Builds rows around native methods and runs a table of rows in one of two modes. Every row is
 * first warmed up, which also exposes raised errors and runtime misuse before anything is
 * measured. Then the rows are either counted under callgrind, one dump each, or registered with
 * Google Benchmark and timed, with the runtime calls per call attached as counters.
 */
#include "harness.h"

#include <benchmark/benchmark.h>
#include <valgrind/callgrind.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <stdexcept>
#include <utility>

namespace tarsel::bench {

namespace {

// With a batch of 1000, that is 20000 calls to warm up and 100000 counted.
constexpr std::size_t warmup_calls = 20 * batch;
constexpr std::size_t counted_calls = 100 * batch;
// Defaults that flags given on the command line override.
const char* const default_flags[] = {
    "--benchmark_repetitions=10",
    "--benchmark_min_time=0.05",
    "--benchmark_report_aggregates_only=true",
    "--benchmark_enable_random_interleaving=true",
};

// The runtime operations a native method makes on its way to GL.
const std::pair<Op, const char*> hot_ops[] = {
    {Op::conjunct, "conjunct"},
    {Op::push, "push"},
    {Op::packed_array_type, "packed_array_type"},
    {Op::packed_array_at, "packed_array_at"},
};

using Counts = std::map<std::string, double>;

// Runtime calls per call, in all and for each hot operation.
Counts runtime_calls(Row& row, Vm& vm) {
    // Clears what the warm-up and earlier rows left, so that the totals belong to this one batch:
    // 2000 pushes over 1000 calls are reported as 2.
    vm.reset_counters();
    row.run(batch);
    Counts counts{{"runtime_calls", static_cast<double>(vm.total_calls()) / batch}};
    for (const auto& [op, name] : hot_ops) {
        counts[name] = static_cast<double>(vm.calls(op)) / batch;
    }
    vm.reset_counters();
    return counts;
}

// Under callgrind, one dump per row; its trigger names the row and the calls.
int count_instructions(std::vector<Row>& rows) {
    if (!RUNNING_ON_VALGRIND) {
        std::fprintf(stderr, "--count needs valgrind --tool=callgrind --instr-atstart=no\n");
        return 2;
    }
    CALLGRIND_START_INSTRUMENTATION;
    for (Row& row : rows) {
        row.run(warmup_calls);
        const std::string trigger = row.name + " x" + std::to_string(counted_calls);
        // Drops the warm-up's instructions from the figures about to be dumped.
        CALLGRIND_ZERO_STATS;
        row.run(counted_calls);
        CALLGRIND_DUMP_STATS_AT(trigger.c_str());
    }
    CALLGRIND_STOP_INSTRUMENTATION;
    return 0;
}

int time_rows(int argc, char** argv, std::vector<Row>& rows, Vm& vm) {
    for (Row& row : rows) {
        Counts counts;
        if (row.through_runtime) counts = runtime_calls(row, vm);
        // The benchmark runs only after this loop has ended, so counts is captured by value; row
        // is a reference into rows, which must not be resized before then.
        benchmark::RegisterBenchmark(row.name.c_str(), [&row, counts](benchmark::State& state) {
            while (state.KeepRunningBatch(batch)) row.run(batch);
            for (const auto& [name, value] : counts) {
                state.counters[name] = value;
            }
        })->Unit(benchmark::kNanosecond);
    }
    // The user's flags come after the defaults, since the later of two equal flags wins.
    std::vector<char*> args{argv[0]};
    for (const char* flag : default_flags) args.push_back(const_cast<char*>(flag));
    args.insert(args.end(), argv + 1, argv + argc);
    int count = static_cast<int>(args.size());
    // Initialize takes out the flags it knows and lowers count; whatever remains is reported as
    // unrecognized.
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 2;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace

Row native_row(Vm& vm, const std::string& name, const std::string& export_name, tsl_object_t* self,
               std::vector<tsl_object_t> args, Bracket bracket) {
    const tsl::native_method fn = vm.find(export_name);
    if (!fn) throw std::runtime_error("no module exports " + export_name);
    // Shared, because copying a Row copies its closure: the copies then use one argument array,
    // which lives as long as any of them.
    auto argv = std::make_shared<std::vector<tsl_object_t>>(std::move(args));
    tsl_threadenv_t* env = vm.env();
    auto run = [&vm, fn, env, self, argv, bracket](std::size_t n) {
        // The depth is noted before the calls, so the truncation drops only what this batch
        // pushed.
        const std::size_t depth = vm.depth(env);
        tsl_object_t* a = argv->data();
        bracket.before();
        for (std::size_t i = 0; i < n; ++i) fn(env, nullptr, self, a);
        bracket.after();
        vm.truncate(env, depth);  // once a batch: fresh results are never read
    };
    return Row{name, run, true};
}

int run_rows(int argc, char** argv, std::vector<Row>& rows, Vm& vm) {
    for (Row& row : rows) row.run(warmup_calls);
    if (!vm.errors().empty() || !vm.faults().empty()) {
        std::fprintf(stderr, "a native row raised an error or misused the runtime\n");
        return 1;
    }
    // The flag is recognised only as the first argument.
    if (argc > 1 && std::strcmp(argv[1], "--count") == 0) return count_instructions(rows);
    return time_rows(argc, argv, rows, vm);
}

}  // namespace tarsel::bench
