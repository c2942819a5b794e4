// SPDX-License-Identifier: GPL-3.0-or-later
// Built into every sanitized program of the core: the leak checker's
// defaults. Debian 12's fontconfig loses a block while it reads its own
// configuration files, once per process, whoever asks it for a font.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

// What was left out is no news in every program's error output.
extern "C" const char* __lsan_default_options() {
    return "print_suppressions=0";
}
