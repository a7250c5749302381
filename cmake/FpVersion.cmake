# The product's version, which the version resource of every library that ships carries: the
# project's version and a build number that each release raises.
set(FP_BUILD_NUMBER 2)
string(JOIN "." FP_VERSION ${PROJECT_VERSION_MAJOR} ${PROJECT_VERSION_MINOR} ${PROJECT_VERSION_PATCH}
       ${FP_BUILD_NUMBER})
string(REPLACE "." "," FP_VERSION_COMMAS "${FP_VERSION}")
set(FP_PRODUCT_NAME "Fingerprint capture")
set(FP_VERSION_TEMPLATE ${CMAKE_CURRENT_LIST_DIR}/version.rc.in)

# fp_version_resource(<target> DESCRIPTION <text> [SELF_REGISTERING] [MIME_TYPE <type>])
# Gives a library its version resource. SELF_REGISTERING marks a COM server that regsvr32
# registers; MIME_TYPE is the type a browser loads a plug-in library for.
function(fp_version_resource target)
  cmake_parse_arguments(V "SELF_REGISTERING" "DESCRIPTION;MIME_TYPE" "" ${ARGN})
  get_target_property(name ${target} OUTPUT_NAME)
  if(NOT name)
    set(name ${target})
  endif()
  set(description "${V_DESCRIPTION}")
  set(file_name "${name}.dll")
  set(extra_values "")
  if(V_SELF_REGISTERING)
    string(APPEND extra_values "      VALUE \"OLESelfRegister\", \"\"\n")
  endif()
  if(V_MIME_TYPE)
    string(APPEND extra_values "      VALUE \"MIMEType\", \"${V_MIME_TYPE}\"\n")
  endif()
  set(script ${CMAKE_CURRENT_BINARY_DIR}/${name}_version.rc)
  configure_file(${FP_VERSION_TEMPLATE} ${script} @ONLY)
  target_sources(${target} PRIVATE ${script})
endfunction()
