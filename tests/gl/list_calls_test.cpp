// Ending a display list, OpenGL follows every list called between a begin
// and end of the list itself, and every list those call: one that does not
// exist, one met again, or a chain deeper than the stack holds crashes the
// process.  callList is refused there, and so is deleteLists of a list such
// a call reaches; the same calls elsewhere are OpenGL's.
#include <GL/gl.h>

#include "gl_module.h"

namespace tarsel::test {
namespace {

struct Step {
    const char* method;
    std::vector<int64_t> args;
};

struct Sequence {
    const char* id;
    std::vector<Step> steps;  // the last one is refused, or, with no text, accepted
    const char* refusal;      // the second text of the refusal; null where accepted
};

void PrintTo(const Sequence& s, std::ostream* os) { *os << s.id; }

const Step compile_2 = {"newList", {2, GL_COMPILE}};
const Step compile_3 = {"newList", {3, GL_COMPILE}};
const Step points = {"begin", {GL_POINTS}};
const Step end = {"end", {}};
const Step end_list = {"endList", {}};

const Sequence sequences[] = {
    {"ItselfWhileFirstCompiled",
     {compile_2, points, {"callList", {2}}},
     "list 2, called between begin and end of the list being compiled, reaches list 2, which "
     "does not exist"},
    {"AMissingListCompiledAndExecuted",
     {{"newList", {3, GL_COMPILE_AND_EXECUTE}}, points, {"callList", {5}}},
     "list 5, called between begin and end of the list being compiled, reaches list 5, which "
     "does not exist"},
    {"AListCallingItself",
     {compile_2, {"callList", {2}}, end_list, compile_3, points, {"callList", {2}}},
     "list 2, called between begin and end of the list being compiled, reaches list 2 again"},
    {"TwoListsCallingEachOther",
     {compile_2, {"callList", {4}}, end_list, {"newList", {4, GL_COMPILE}}, {"callList", {2}},
      end_list, compile_3, points, {"callList", {2}}},
     "list 2, called between begin and end of the list being compiled, reaches list 2 again"},
    {"AChainEndingInAMissingList",
     {compile_2, {"callList", {4}}, end_list, compile_3, points, {"callList", {2}}},
     "list 2, called between begin and end of the list being compiled, reaches list 4, which "
     "does not exist"},
    {"InTheListsSecondPair",
     {compile_3, points, end, {"begin", {GL_TRIANGLES}}, {"callList", {5}}},
     "list 5, called between begin and end of the list being compiled, reaches list 5, which "
     "does not exist"},
    {"InAPairOfPatches",
     {compile_3, {"begin", {GL_PATCHES}}, {"callList", {5}}},
     "list 5, called between begin and end of the list being compiled, reaches list 5, which "
     "does not exist"},
    {"DeletingAListCalledInThePair",
     {compile_2, {"vertex2f", {}}, end_list, compile_3, points, {"callList", {2}}, end,
      {"deleteLists", {1, 2}}},
     "list 2, called between begin and end of the list being compiled, reaches list 2, which "
     "does not exist"},
    // The nearest calls OpenGL survives.
    {"AfterThePairsEnd", {compile_3, points, end, {"callList", {5}}}, nullptr},
    {"BeforeThePair", {compile_3, {"callList", {5}}, points}, nullptr},
    {"ASelfCallingListInAPairWithNoList",
     {compile_2, {"callList", {2}}, end_list, points, {"callList", {2}}}, nullptr},
    {"AListThatEnds",
     {compile_2, {"callList", {4}}, end_list, {"newList", {4, GL_COMPILE}}, end_list, compile_3,
      points, {"callList", {2}}},
     nullptr},
    {"TheOldListOfTheNameCompiled",
     {compile_2, end_list, compile_2, points, {"callList", {2}}}, nullptr},
    {"DeletingAListCalledBeforeThePair",
     {compile_2, end_list, compile_3, {"callList", {2}}, points, {"deleteLists", {2, 1}}},
     nullptr},
    {"AnUnknownMode", {compile_3, {"begin", {GL_PATCHES + 1}}, {"callList", {5}}}, nullptr},
};

class EachSequence : public GlDrawing, public ::testing::WithParamInterface<Sequence> {
protected:
    void run(const Step& s) {
        std::vector<tsl_object_t> args;
        for (int64_t a : s.args) args.push_back(vm.integer(a));
        if (std::string(s.method) == "vertex2f") args = {vm.real(0), vm.real(0)};
        last = gl(s.method, args);
    }
    Result last;
};

// The list is ended and called after each, and OpenGL goes on.
TEST_P(EachSequence, EndingTheListIsSafe) {
    const Sequence& s = GetParam();
    for (const Step& step : s.steps) {
        vm.clear_errors();
        run(step);
    }
    if (s.refusal) {
        ASSERT_EQ(vm.errors().size(), 1u);
        EXPECT_EQ(vm.errors()[0].kind, "BadListCall");
        EXPECT_EQ(vm.errors()[0].text1, std::string("gl") + (s.steps.back().method[0] == 'c'
                                                                  ? "CallList"
                                                                  : "DeleteLists"));
        EXPECT_EQ(vm.errors()[0].text2, s.refusal);
        EXPECT_EQ(last.form, form_after_raise(vm, Form::nil));
    } else {
        EXPECT_TRUE(vm.errors().empty()) << vm.errors().front().text2;
    }
    vm.clear_errors();
    gl("end");
    gl("endList");
    for (int64_t list : {2, 3, 4}) gl("callList", {vm.integer(list)});
    gl("getError");
    EXPECT_EQ(gl_error(), GL_NO_ERROR);
    EXPECT_TRUE(vm.errors().empty());
}

INSTANTIATE_TEST_SUITE_P(ListCalls, EachSequence, ::testing::ValuesIn(sequences),
                         [](const auto& info) { return std::string(info.param.id); });

using ListCalls = GlDrawing;

// A chain of lists each calling the next is followed as deep as the stack
// holds, at 64 bytes a level (Mesa takes 48): with the 8 MB of a test's
// thread, 127,000 levels and more are refused, fewer are OpenGL's.
TEST_F(ListCalls, AChainDeeperThanTheStackHoldsIsRefused) {
    constexpr int64_t deep = 140000, shallow = 20000;
    const int64_t base = static_cast<int64_t>(
        tsl::payload_bits(gl("genLists", {vm.integer(deep + 1)}).value));
    for (int64_t i = 0; i < deep; ++i) {
        gl("newList", {vm.integer(base + i), vm.integer(GL_COMPILE)});
        gl("callList", {vm.integer(base + i + 1)});
        gl("endList");
    }
    gl("newList", {vm.integer(base + deep), vm.integer(GL_COMPILE)});
    gl("endList");
    gl("newList", {vm.integer(1), vm.integer(GL_COMPILE)});
    gl("begin", {vm.integer(GL_POINTS)});
    gl("callList", {vm.integer(base + deep - shallow)});
    EXPECT_TRUE(vm.errors().empty());
    gl("callList", {vm.integer(base)});
    ASSERT_EQ(vm.errors().size(), 1u);
    EXPECT_EQ(vm.errors()[0].kind, "BadListCall");
    EXPECT_NE(vm.errors()[0].text2.find("deeper than the stack holds"), std::string::npos);
    vm.clear_errors();
    gl("end");
    gl("endList");
    gl("callList", {vm.integer(1)});
    EXPECT_EQ(gl_error(), GL_NO_ERROR);
}

}  // namespace
}  // namespace tarsel::test
