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
