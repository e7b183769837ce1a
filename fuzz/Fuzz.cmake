# libFuzzer targets: every fuzz/*_fuzz.cpp becomes a program linked with the
# library. Built only with clang and -DZK_FUZZ=ON; the library's layers are
# then instrumented for coverage, and everything runs under AddressSanitizer
# and UndefinedBehaviorSanitizer.
#   cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DZK_FUZZ=ON
#   cmake --build build-fuzz --target condition_query_fuzz
#   build-fuzz/condition_query_fuzz -max_total_time=60
option(ZK_FUZZ "Build the libFuzzer targets (clang only)" OFF)
if(ZK_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(WARNING "ZK_FUZZ needs clang; the fuzz targets are not built")
  else()
    set(_zk_fuzz_san -fsanitize=address,undefined -fno-omit-frame-pointer)
    foreach(l zk_rtl zk_db zk_bind zk_fmx zk_scrivane zk_core zkreport)
      if(TARGET ${l})
        target_compile_options(${l} PRIVATE -fsanitize=fuzzer-no-link ${_zk_fuzz_san})
        target_link_options(${l} PUBLIC ${_zk_fuzz_san})
      endif()
    endforeach()
    file(GLOB _zk_fuzz_src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/*_fuzz.cpp)
    foreach(src ${_zk_fuzz_src})
      get_filename_component(n ${src} NAME_WE)
      add_executable(${n} ${src})
      target_compile_options(${n} PRIVATE -fsanitize=fuzzer ${_zk_fuzz_san})
      target_link_options(${n} PRIVATE -fsanitize=fuzzer ${_zk_fuzz_san})
      target_link_libraries(${n} PRIVATE zkreport)
    endforeach()
  endif()
endif()
