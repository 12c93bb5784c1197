# Sanitizer builds. NW_SANITIZE instruments every object, the tests included, so that the suite
# runs under AddressSanitizer (leaks included) and UndefinedBehaviorSanitizer; NW_FUZZ instruments
# the libraries the fuzz targets link for libFuzzer's coverage, with the same two sanitizers, so
# that a bad read or an overflow is a crash the fuzzer keeps.
if(NW_SANITIZE AND NW_FUZZ)
    message(FATAL_ERROR "NW_FUZZ builds with AddressSanitizer and UndefinedBehaviorSanitizer already; "
                        "use a build folder of its own for NW_SANITIZE")
endif()

# What the tests run with: leaks are errors, and undefined behaviour stops the test with a stack
# instead of printing a line that nobody reads in a passing run.
set(NW_SANITIZER_TEST_ENVIRONMENT "")

if(NW_SANITIZE)
    set(NW_SANITIZER_FLAGS -fsanitize=address,undefined -fno-omit-frame-pointer)
    add_compile_options(${NW_SANITIZER_FLAGS})
    add_link_options(${NW_SANITIZER_FLAGS})
    # Appended to the tests' environment list, hence the leading separator.
    set(NW_SANITIZER_TEST_ENVIRONMENT
        ";ASAN_OPTIONS=detect_leaks=1;UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1")
endif()

if(NW_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "NW_FUZZ needs clang's libFuzzer: configure with -DCMAKE_CXX_COMPILER=clang++")
    endif()
    # The fuzz targets add -fsanitize=fuzzer themselves (fuzz/CMakeLists.txt); everything they
    # link is only instrumented, so that libFuzzer's main() is linked once.
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
endif()
