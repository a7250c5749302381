# fp_compile_idl(IDL <file.idl> FOLDER <folder> [TYPELIB] [DEPENDS <generated idl files...>])
# Compiles an IDL file with widl into a header, its GUID definitions (<name>_i.c) and, with
# TYPELIB, a type library, all under ${FP_GENERATED_DIR}/<folder>/. The IDL is converted to GBK first, since a type
# library keeps its help strings as ANSI bytes. An IDL may import another one as
# "<folder>/<name>.idl"; list that one's generated copy (variable <name>_IDL) in DEPENDS.
# Sets <name>_HEADER, <name>_GUIDS, <name>_TYPELIB and <name>_IDL in the caller's scope.
set(FP_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated CACHE INTERNAL "Generated headers and type libraries")
find_program(FP_ICONV iconv REQUIRED)
if(NOT EXISTS /usr/include/wine/wine/windows/oaidl.idl)
  message(FATAL_ERROR "widl needs Wine's IDL files: install libwine-dev")
endif()

function(fp_compile_idl)
  cmake_parse_arguments(I "TYPELIB" "IDL;FOLDER" "DEPENDS" ${ARGN})
  # MinGW ships no .idl files of the system; Wine's are used for imports and stdole2.tlb.
  set(system_idl -I/usr/include/wine/wine/windows -L/usr/lib/i386-linux-gnu/wine/i386-windows)
  get_filename_component(name ${I_IDL} NAME_WE)
  get_filename_component(source ${I_IDL} ABSOLUTE)
  set(out ${FP_GENERATED_DIR}/${I_FOLDER})
  file(MAKE_DIRECTORY ${out})
  add_custom_command(
    OUTPUT ${out}/${name}.idl
    COMMAND ${FP_ICONV} -f utf8 -t gbk ${source} -o ${out}/${name}.idl
    DEPENDS ${source}
    COMMENT "Converting ${name}.idl to GBK")
  set(outputs ${out}/${name}.h ${out}/${name}_i.c)
  set(typelib_options)
  if(I_TYPELIB)
    list(APPEND outputs ${out}/${name}.tlb)
    set(typelib_options -t -T ${out}/${name}.tlb)
  endif()
  add_custom_command(
    OUTPUT ${outputs}
    COMMAND ${FP_WIDL} ${system_idl} -I${FP_GENERATED_DIR} -h -H ${out}/${name}.h
            -u -U ${out}/${name}_i.c ${typelib_options} ${I_FOLDER}/${name}.idl
    # widl finds imported files only relative to its working folder.
    WORKING_DIRECTORY ${FP_GENERATED_DIR}
    DEPENDS ${out}/${name}.idl ${I_DEPENDS}
    COMMENT "Compiling ${name}.idl")
  set(${name}_IDL ${out}/${name}.idl PARENT_SCOPE)
  set(${name}_HEADER ${out}/${name}.h PARENT_SCOPE)
  set(${name}_GUIDS ${out}/${name}_i.c PARENT_SCOPE)
  set(${name}_TYPELIB ${out}/${name}.tlb PARENT_SCOPE)
endfunction()
