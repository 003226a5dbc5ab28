// The entry of DOCREADER.COM. DOS starts a .COM at offset 100h with CS, DS,
// ES and SS on its PSP and SP at the top of the memory it gave the program.
// This code runs first: it makes sure the processor is a 386 or later (the
// compiled code uses 32-bit registers) and that the BSS and a 4 KB stack fit
// in the memory block DOS gave the program, clears the BSS, runs the static initialisers and calls DosMain,
// which never returns (the program ends through ExitProgram). The compiled code is
// .code16gcc: it calls with calll, returns with retl and addresses through
// 32-bit registers, so SP is widened to ESP before any of it runs.
    .code16
    .section .startup, "ax"
    .globl _start
_start:
    cld
    // FLAGS bits 12-15: always set on an 8086 or 80186, always clear on a
    // 286 in real mode, free on a 386. The flags are put back afterwards.
    pushf
    pushf
    popw %ax
    andw $0x0FFF, %ax
    pushw %ax
    popf
    pushf
    popw %ax
    andw $0xF000, %ax
    cmpw $0xF000, %ax
    je no_386
    orw $0xF000, %ax
    pushw %ax
    popf
    pushf
    popw %ax
    testw $0xF000, %ax
    jz no_386
    popf
    // The room is the memory block, whose end (the segment just past it) DOS
    // keeps at PSP offset 2. SP is no guide: DOS may start a .COM with SP at
    // FFFEh in a block far shorter than 64 KB. In a short block the stack
    // moves down to the block's end, so that nothing is written past it.
    movw %ds:2, %ax
    movw %cs, %bx
    subw %bx, %ax
    jb no_room
    cmpw $0x1000, %ax
    jae room_known
    shlw $4, %ax
    cmpw %ax, %sp
    jbe room_known
    movw %ax, %sp
room_known:
    movzwl %sp, %esp
    movl $__bss_end + 4096, %eax
    cmpl %eax, %esp
    jb no_room
    movw $__bss_start, %di
    movw $__bss_end, %cx
    subw %di, %cx
    xorb %al, %al
    rep stosb
    movl $__init_array_start, %esi
next_initialiser:
    cmpl $__init_array_end, %esi
    jae initialised
    calll *(%esi)
    addl $4, %esi
    jmp next_initialiser
initialised:
    calll DosMain
    movw $0x4C00, %ax
    int $0x21

no_386:
    movw $no_386_text, %dx
    jmp say_and_end
no_room:
    movw $no_room_text, %dx
say_and_end:
    movb $0x09, %ah
    int $0x21
    movw $0x4C01, %ax
    int $0x21

    .section .rodata
no_386_text:
    .ascii "This program needs a 386 or later\r\n$"
no_room_text:
    .ascii "Not enough memory\r\n$"
