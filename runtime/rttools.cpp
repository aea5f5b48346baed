// Intentionally empty: the runtime lives in libtarsel_lang, which this library
// depends on, so that libtarsel_gl can link libtsl_rttools as in the VM.
