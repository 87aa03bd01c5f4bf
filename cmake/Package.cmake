# What a host's author gets: `cmake --install` lays it out, and `cpack` zips it.

include(CMakePackageConfigHelpers)

set(package_dir lib/cmake/CorvaneSSH)

install(TARGETS corvanessh EXPORT CorvaneSSH)
install(EXPORT CorvaneSSH NAMESPACE CorvaneSSH:: FILE CorvaneSSHConfig.cmake
        DESTINATION ${package_dir})
write_basic_package_version_file(CorvaneSSHConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/CorvaneSSHConfigVersion.cmake DESTINATION ${package_dir})

# Other compilers make their own import library from the .def file.
install(FILES src/api/corvanessh.def DESTINATION lib)
install(DIRECTORY include docs DESTINATION .)
install(FILES README.md DESTINATION .)
install(FILES examples/CMakeLists.txt examples/transfer.c DESTINATION examples)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_FILE_NAME corvanessh-${PROJECT_VERSION}-windows-x64)
set(CPACK_STRIP_FILES ON)
include(CPack)
