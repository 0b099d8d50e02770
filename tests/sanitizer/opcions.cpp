// Sanitizer settings of the sanitizer build, linked into the program, the
// tests and the example generator. Every report goes to a file of its own
// under MORVASK_INFORMES, also one from a run of the program that a test
// starts, and ends the process with a status that no test expects; CI fails
// when any file is there.
#define MORVASK_OPCIONS(nom) "log_path=" MORVASK_INFORMES "/" nom ":exitcode=86"

extern "C" const char* __asan_default_options() {
    return MORVASK_OPCIONS("asan") ":detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1";
}

extern "C" const char* __ubsan_default_options() {
    return MORVASK_OPCIONS("ubsan") ":print_stacktrace=1:halt_on_error=1";
}
