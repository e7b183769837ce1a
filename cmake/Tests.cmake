# Test programs of the layers above rtl, benchmarks and examples.
zk_test(test_db db zk_db)
zk_test(test_bind bind zk_bind)
zk_test(test_fmx fmx zk_fmx)
zk_test(test_scrivane scrivane zk_scrivane)
# One test program per subsystem of the library.
foreach(sub data expressions generation visualizers localization)
  zk_test(test_${sub} core/${sub} zkreport)
endforeach()

if(ZK_BUILD_BENCH)
  find_package(benchmark QUIET)
  if(benchmark_FOUND)
    file(GLOB _bench CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/bench/*.cpp)
    foreach(b ${_bench})
      get_filename_component(n ${b} NAME_WE)
      add_executable(bench_${n} ${b})
      target_link_libraries(bench_${n} PRIVATE zkreport benchmark::benchmark)
    endforeach()
  endif()
endif()

# The examples' shared library is also what the example tests run.
if(ZK_BUILD_EXAMPLES OR ZK_BUILD_TESTS)
  include(${CMAKE_CURRENT_SOURCE_DIR}/examples/Examples.cmake OPTIONAL)
endif()
include(${CMAKE_CURRENT_SOURCE_DIR}/fuzz/Fuzz.cmake)

# The examples of the template guide (docs/templates.md), run from the guide.
zk_test(test_docs docs zkreport)
if(TARGET test_docs)
  target_compile_definitions(test_docs PRIVATE ZK_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}")
endif()
