/* DOCREADER.COM: one segment with the PSP below 100h, the code from 100h
   (the start-up code first), the constants, the static initialisers, the
   data (the document block among them), then the BSS, which is not stored in
   the file. The stack grows down from the top of the segment. */
OUTPUT_FORMAT("elf32-i386")
OUTPUT_ARCH(i386)
ENTRY(_start)

SECTIONS
{
    . = 0x100;
    .text : {
        *(.startup)
        *(.text .text.*)
    }
    .rodata : {
        *(.rodata .rodata.*)
    }
    .init_array : {
        __init_array_start = .;
        KEEP(*(SORT_BY_INIT_PRIORITY(.init_array.*)))
        KEEP(*(.init_array))
        __init_array_end = .;
    }
    .data : {
        *(.data .data.*)
    }
    __com_end = .;
    .bss (NOLOAD) : {
        __bss_start = .;
        *(.bss .bss.*)
        *(COMMON)
        __bss_end = .;
    }
    /* The program, its BSS and a 4 KB stack in the one 64 KB segment. */
    ASSERT(__bss_end + 4096 <= 0x10000,
           "DOCREADER.COM: the program, its BSS and a 4 KB stack pass 64 KB")
    /DISCARD/ : {
        *(.comment)
        *(.note .note.*)
        *(.eh_frame .eh_frame_hdr)
        *(.fini_array .fini_array.*)
        *(.dtors .ctors)
    }
}
