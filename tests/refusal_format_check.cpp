// Compiled alone by the test refusals.format_is_checked, which passes only if
// the compiler rejects it: a refusal's format and its values disagree.
#include "tsl_preconditions.h"

struct Precondition {
    TSL_PRECONDITION_ROW(texture_fits, "TextureTooLarge", "`_texImage2D`", "when", "why")
};

void refuse_with_a_wrong_format(tsl_threadenv_t* threadenv) {
    refuse_formatted(threadenv, Precondition::texture_fits, "glTexImage2D", "%zu bytes %s", 5, 7);
}
