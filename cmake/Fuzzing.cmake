# The fuzz build: every object of ours carries libFuzzer's coverage and the address and
# undefined-behaviour checks, so a target explores the libraries it links, not only itself.
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "QUILLMERE_FUZZ needs clang: CC=clang CXX=clang++ cmake -DQUILLMERE_FUZZ=ON ...")
endif()
set(QM_SANITIZERS -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
add_compile_options(-fsanitize=fuzzer-no-link ${QM_SANITIZERS})
add_link_options(${QM_SANITIZERS})
