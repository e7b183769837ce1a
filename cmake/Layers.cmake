# The layers above rtl and the shared library that gathers them.
pkg_check_modules(CAIRO REQUIRED IMPORTED_TARGET cairo)
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)
find_package(ZLIB REQUIRED)
pkg_check_modules(GUMBO REQUIRED IMPORTED_TARGET gumbo)
pkg_check_modules(CMARK REQUIRED IMPORTED_TARGET libcmark)
find_package(SQLite3 REQUIRED)
find_package(pugixml REQUIRED)

zk_layer(zk_db Platform/db zk_rtl SQLite::SQLite3)
zk_layer(zk_bind Platform/bind zk_rtl)
zk_layer(zk_fmx Platform/fmx zk_rtl PkgConfig::CAIRO)
zk_layer(zk_scrivane Platform/scrivane zk_fmx zk_rtl PkgConfig::LIBZIP ZLIB::ZLIB pugixml::pugixml PkgConfig::GUMBO PkgConfig::CMARK)
# The system itself: every subsystem folder under Core/Source.
file(GLOB_RECURSE _core_src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/Core/Source/*.cpp)
if(NOT _core_src)
  set(_core_src ${CMAKE_CURRENT_SOURCE_DIR}/cmake/empty.cpp)
endif()
add_library(zk_core STATIC ${_core_src})
target_include_directories(zk_core PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/Core/Source)
target_link_libraries(zk_core PUBLIC zk_scrivane zk_db zk_bind)

# The shared library hosts link: every layer, whole, so that start-up objects are kept.
add_library(zkreport SHARED ${CMAKE_CURRENT_SOURCE_DIR}/cmake/empty.cpp)
set(_zk_layers zk_core zk_scrivane zk_fmx zk_db zk_bind zk_rtl)
set(_zk_whole -Wl,--whole-archive)
foreach(l ${_zk_layers})
  list(APPEND _zk_whole $<TARGET_FILE:${l}>)
endforeach()
list(APPEND _zk_whole -Wl,--no-whole-archive)
target_link_options(zkreport PRIVATE ${_zk_whole})
# Calls inside the library go to its own functions directly, not through
# the procedure linkage table.
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang" AND NOT APPLE)
  target_link_options(zkreport PRIVATE -Wl,-Bsymbolic-functions)
endif()
add_dependencies(zkreport ${_zk_layers})
# In the build tree hosts (the tests) also see the layers; installed, the
# library stands alone (cmake/Install.cmake).
target_link_libraries(zkreport PUBLIC $<BUILD_INTERFACE:zk_core>)
