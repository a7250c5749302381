# Compiler settings shared by every target of the project.
option(FP_SANITIZE "Build with AddressSanitizer and UBSan" OFF)

# fp_warnings: the warning set, as errors; linked privately by every target of ours.
add_library(fp_warnings INTERFACE)
target_compile_options(fp_warnings INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Werror)

if(WIN32)
  # Unicode Windows API, no min/max macros, Windows 7 or later.
  add_compile_definitions(UNICODE _UNICODE NOMINMAX WIN32_LEAN_AND_MEAN _WIN32_WINNT=0x0601)
  # Resource scripts are saved as UTF-8.
  string(APPEND CMAKE_RC_FLAGS " -c 65001")
  # Windows promises callers' stacks only 4-byte alignment; realign where SSE needs more.
  add_compile_options($<$<COMPILE_LANGUAGE:C,CXX>:-msse2> $<$<COMPILE_LANGUAGE:C,CXX>:-mfpmath=sse>
                      $<$<COMPILE_LANGUAGE:C,CXX>:-mstackrealign>)
  # Runtime linked statically, so a DLL imports only Windows' own DLLs; ASLR and DEP.
  add_link_options(-static -static-libgcc -static-libstdc++ -Wl,--dynamicbase -Wl,--nxcompat)
endif()

if(FP_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

if(FP_BUILD_FUZZERS)
  # Coverage for libFuzzer in every library that a fuzz target links.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
endif()

# Every include names its folder from the top of the tree: "common/base64.h".
include_directories(${CMAKE_SOURCE_DIR})
