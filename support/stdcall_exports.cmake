# fp_stdcall_exports(<target> <def file>): a DLL whose __stdcall exports carry undecorated
# names (as other compilers' callers expect), with an import library that still answers the
# decorated names that our own callers' compiler asks for. The .def file lists the decorated
# names ("AESEncrypt@24").
function(fp_stdcall_exports target def)
  target_sources(${target} PRIVATE ${def})
  target_link_options(${target} PRIVATE -Wl,--kill-at)
  find_program(FP_DLLTOOL NAMES i686-w64-mingw32-dlltool REQUIRED)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${FP_DLLTOOL} -k -d ${def} -D $<TARGET_FILE_NAME:${target}>
            -l $<TARGET_LINKER_FILE:${target}>
    COMMENT "Import library of ${target} with decorated names")
endfunction()
