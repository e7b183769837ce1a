# The example hosts. Their shared pieces (the example database, the letters
# and orders templates, running and saving) form a small library that the
# tests of the examples link too, so that CI runs the same templates on the
# same data.
set(_zk_examples ${CMAKE_CURRENT_SOURCE_DIR}/examples)
file(GLOB _zk_example_common CONFIGURE_DEPENDS ${_zk_examples}/common/*.cpp)
add_library(zk_examples STATIC ${_zk_example_common} ${_zk_examples}/letters/LettersTemplate.cpp
            ${_zk_examples}/orders/OrdersTemplate.cpp ${_zk_examples}/sales/SalesTemplate.cpp)
target_include_directories(zk_examples PUBLIC ${_zk_examples})
target_compile_definitions(zk_examples PRIVATE ZK_EXAMPLES_DIR="${_zk_examples}")
target_link_libraries(zk_examples PUBLIC zkreport)

if(ZK_BUILD_EXAMPLES)
add_executable(example_letters ${_zk_examples}/letters/main.cpp)
target_link_libraries(example_letters PRIVATE zk_examples)

# The orders report, and the small tool that writes its template
# (examples/orders/orders-template.zkf) from the code that builds it.
add_executable(example_orders ${_zk_examples}/orders/main.cpp)
target_link_libraries(example_orders PRIVATE zk_examples)
add_executable(example_orders_template ${_zk_examples}/orders/make_template.cpp)
target_link_libraries(example_orders_template PRIVATE zk_examples)

# The sales report and the tool that writes its template
# (examples/sales/sales-template.zkf).
add_executable(example_sales ${_zk_examples}/sales/main.cpp)
target_link_libraries(example_sales PRIVATE zk_examples)
add_executable(example_sales_template ${_zk_examples}/sales/make_template.cpp)
target_link_libraries(example_sales_template PRIVATE zk_examples)

endif()

if(TARGET test_generation)
  target_link_libraries(test_generation PRIVATE zk_examples)
endif()

# The tests of the example hosts run the programs themselves, to check their
# exit codes and the files they leave.
if(TARGET test_generation)
  add_dependencies(test_generation example_orders example_letters)
  target_compile_definitions(test_generation PRIVATE ZK_EXAMPLE_ORDERS="$<TARGET_FILE:example_orders>"
                                                     ZK_EXAMPLE_LETTERS="$<TARGET_FILE:example_letters>")
endif()

# The whole-process orders benchmark runs the example's template and data
# provider beside a plain SQLite loop.
if(TARGET bench_orders_bench)
  target_link_libraries(bench_orders_bench PRIVATE zk_examples SQLite::SQLite3)
endif()
if(TARGET bench_report_shapes_bench)
  target_link_libraries(bench_report_shapes_bench PRIVATE zk_examples)
endif()
if(TARGET bench_script_bench)
  target_link_libraries(bench_script_bench PRIVATE zk_examples)
endif()
