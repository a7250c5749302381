# Installing the product: `cmake --install <build folder>` fills one folder with the six
# libraries that ship (stripped), the C header in include/ and the IDL files in idl/.
# Simulators, samples and tests are never installed.

# By default the folder is install/ in the build folder. The host's /usr/local, which a build
# folder configured earlier may keep, is no place for Windows libraries.
if(CMAKE_INSTALL_PREFIX_INITIALIZED_TO_DEFAULT OR CMAKE_INSTALL_PREFIX STREQUAL "/usr/local")
  set(CMAKE_INSTALL_PREFIX ${CMAKE_BINARY_DIR}/install
      CACHE PATH "Where cmake --install puts the product" FORCE)
endif()
set(FP_INSTALL_INCLUDE_DIR include)
set(FP_INSTALL_IDL_DIR idl)

# The libraries ship without their symbol tables, with or without --strip.
install(CODE "set(CMAKE_INSTALL_DO_STRIP TRUE)")

# fp_install_library(<target>): a library that ships, at the top of the install folder, without
# its import library.
function(fp_install_library target)
  install(TARGETS ${target} RUNTIME DESTINATION .)
endfunction()
