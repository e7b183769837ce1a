# Installing the library: the shared library, its headers under
# include/zkreport/ (each in its folder, so that hosts write
# #include "generation/fmxZKReportGenerator.h" with that one include folder),
# the CMake package (target zkreport::zkreport) and a pkg-config file.
#
#   cmake --install build --prefix /opt/zkreport
#   find_package(zkreport) ... target_link_libraries(host PRIVATE zkreport::zkreport)
#   pkg-config --cflags --libs zkreport
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(ZK_INSTALL_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR}/zkreport)
set(ZK_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/zkreport)

set_target_properties(zkreport PROPERTIES VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR}
                                          EXPORT_NAME zkreport)
# The public headers need only the standard library (threads included); the
# libraries the layers use (ICU, cairo, libzip, SQLite, pugixml, gumbo, cmark)
# are linked into the shared library and stay out of its interface.
target_include_directories(zkreport INTERFACE $<INSTALL_INTERFACE:${ZK_INSTALL_INCLUDEDIR}>)
target_compile_features(zkreport INTERFACE cxx_std_20)
target_link_libraries(zkreport INTERFACE Threads::Threads)
add_library(zkreport::zkreport ALIAS zkreport)

install(TARGETS zkreport EXPORT zkreportTargets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})

# Headers of the system (Core/Source/<subsystem>/) and of the layers
# (Platform/<layer>/), in the folders they are included by.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/Core/Source/ ${PROJECT_SOURCE_DIR}/Platform/
        DESTINATION ${ZK_INSTALL_INCLUDEDIR} FILES_MATCHING PATTERN "*.h")

install(EXPORT zkreportTargets NAMESPACE zkreport:: DESTINATION ${ZK_INSTALL_CMAKEDIR})
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/zkreportConfig.cmake.in
                              ${PROJECT_BINARY_DIR}/zkreportConfig.cmake INSTALL_DESTINATION ${ZK_INSTALL_CMAKEDIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/zkreportConfigVersion.cmake
                                 COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/zkreportConfig.cmake ${PROJECT_BINARY_DIR}/zkreportConfigVersion.cmake
        DESTINATION ${ZK_INSTALL_CMAKEDIR})

# The pkg-config file finds the prefix from its own place, so the installed
# tree may be moved.
file(RELATIVE_PATH ZK_PC_TO_PREFIX /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
configure_file(${PROJECT_SOURCE_DIR}/cmake/zkreport.pc.in ${PROJECT_BINARY_DIR}/zkreport.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/zkreport.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
