// Linked into every program of a sanitizer build (QM_SANITIZE=ON), so that the tests, their
// discovery at build time and the tool itself run with the same settings without anyone
// having to set ASAN_OPTIONS or LSAN_OPTIONS.

extern "C" {

// Whole allocation stacks: the toolkit's libraries are built without frame pointers, and
// the leak suppressions below need to see the frames beneath them.
const char *__asan_default_options()
{
    return "fast_unwind_on_malloc=0:detect_stack_use_after_return=1:strict_string_checks=1";
}

const char *__ubsan_default_options()
{
    return "print_stacktrace=1:halt_on_error=1";
}

// The toolkit's offscreen platform plugin (Qt 5.15) never frees the screen and cursor it
// creates with the application object; nothing of ours is in those allocations.
const char *__lsan_default_suppressions()
{
    return "leak:QGuiApplicationPrivate::createPlatformIntegration\n";
}

} // extern "C"
