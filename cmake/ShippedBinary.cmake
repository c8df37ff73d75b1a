# What the product ships is linked small: every function and datum sits in a section of its own (see the
# compile options in the top-level list), the linker drops the sections nothing refers to, and the link
# leaves out symbols and debug sections. Stripping is part of the link, so the signature that follows
# covers the final file.
function(link_shipped_binary target)
  target_link_options(${target} PRIVATE -Wl,--gc-sections -s)
endfunction()

# The code of shipped binaries is compiled for size: it waits on the disk, the network and the user, not on
# the processor.
function(compile_shipped_code target)
  target_compile_options(${target} PRIVATE -Os)
endfunction()

# Uninstall.exe catches no exception: one thrown anywhere in it (by the runtime, when memory runs out) ends the
# process whether or not unwinding tables describe its frames. Its code is therefore compiled without exception
# support, and its link leaves out the unwinding tables. The linker's default script keeps every table whole,
# and a kept table keeps the function it describes, so that the unused-section removal could drop nothing that
# has one; the script below is the default one without that rule.
set(UNWIND_FREE_LINKER_SCRIPT ${CMAKE_BINARY_DIR}/unwind-free.ld)
execute_process(COMMAND ${CMAKE_LINKER} --verbose OUTPUT_VARIABLE linker_verbose RESULT_VARIABLE linker_result)
string(REGEX MATCH "\n=+\n(.*)\n=+\n" linker_script_block "${linker_verbose}")
set(default_linker_script "${CMAKE_MATCH_1}")
string(REPLACE "KEEP(*(.eh_frame*))" "*(.eh_frame*)" unwind_free_script "${default_linker_script}")
if(NOT linker_result EQUAL 0 OR unwind_free_script STREQUAL default_linker_script)
  message(FATAL_ERROR "cannot derive a linker script without kept unwinding tables from '${CMAKE_LINKER} --verbose'")
endif()
# Written through a copy that changes the script only when its text changes, so that configuring again does not
# relink.
file(WRITE ${UNWIND_FREE_LINKER_SCRIPT}.new "${unwind_free_script}\n")
configure_file(${UNWIND_FREE_LINKER_SCRIPT}.new ${UNWIND_FREE_LINKER_SCRIPT} COPYONLY)

function(compile_without_exceptions target)
  target_compile_options(${target} PRIVATE -fno-exceptions)
endfunction()

function(link_without_unwind_tables target)
  target_link_options(${target} PRIVATE -Wl,-T,${UNWIND_FREE_LINKER_SCRIPT})
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${UNWIND_FREE_LINKER_SCRIPT})
endfunction()
