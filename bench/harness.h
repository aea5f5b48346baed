// Rows of the benchmark table and the two ways of running them: timed with
// Google Benchmark (repetitions, median), or counted instruction by instruction
// under callgrind (--count).  Both run exactly the same loop per row.
#ifndef TARSEL_BENCH_HARNESS_H
#define TARSEL_BENCH_HARNESS_H

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "vm.h"

namespace tarsel::bench {

// Calls per timed batch: the loop around a call, a stack truncation and any
// begin/end around the batch are amortised over this many calls.
constexpr std::size_t batch = 1000;

struct Row {
    std::string name;                      // "<case>/<variant>", as the report reads it
    std::function<void(std::size_t)> run;  // makes n calls
    bool through_runtime = false;          // counts runtime calls per call
};

// Frames a batch of calls: glBegin/glEnd around vertices, for instance.
struct Bracket {
    std::function<void()> before = [] {};
    std::function<void()> after = [] {};
};

// A row whose loop is written in C: `call` is inlined into it.
template <class Call>
Row direct_row(const std::string& name, Call call, Bracket bracket = {}) {
    auto run = [call, bracket](std::size_t n) {
        bracket.before();
        for (std::size_t i = 0; i < n; ++i) call();
        bracket.after();
    };
    return Row{name, run, false};
}

// A row that calls a native method as the VM does: the pointer found by
// export name, argv prepared once, fresh values popped after each batch.
Row native_row(Vm& vm, const std::string& name, const std::string& export_name, tsl_object_t* self,
               std::vector<tsl_object_t> args, Bracket bracket = {});

// Warms every row up, then times or counts them as the command line says.
int run_rows(int argc, char** argv, std::vector<Row>& rows, Vm& vm);

}  // namespace tarsel::bench

#endif
