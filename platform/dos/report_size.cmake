# Prints how much of the one 64 KB segment DOCREADER.COM takes: the file (from
# 100h), its BSS, and what is left above them for the stack. The limit itself
# is the linker script's ASSERT.
execute_process(COMMAND ${NM} ${ELF} OUTPUT_VARIABLE symbols RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${NM} could not read ${ELF}")
endif()
string(REGEX MATCH "([0-9a-f]+) [A-Za-z] __com_end" match "${symbols}")
set(com_end "${CMAKE_MATCH_1}")
string(REGEX MATCH "([0-9a-f]+) [A-Za-z] __bss_end" match "${symbols}")
set(bss_end "${CMAKE_MATCH_1}")
math(EXPR file_bytes "0x${com_end} - 0x100")
math(EXPR bss_bytes "0x${bss_end} - 0x${com_end}")
math(EXPR stack_bytes "0x10000 - 0x${bss_end}")
message("DOCREADER.COM: ${file_bytes} bytes of program, ${bss_bytes} of BSS, "
        "${stack_bytes} left for the stack in its 64 KB segment (at least 4096 needed)")
