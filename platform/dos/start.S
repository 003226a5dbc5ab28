// The entry of DOCREADER.COM. DOS starts a .COM at offset 100h with CS, DS,
// ES and SS on its PSP and SP at the top of the memory it gave the program.
// This code runs first: it makes sure the BSS and a 4 KB stack fit below SP,
// clears the BSS, runs the static initialisers and calls DosMain, which never
// returns (the program ends through ExitProgram). The compiled code is
// .code16gcc: it calls with calll, returns with retl and addresses through
// 32-bit registers, so SP is widened to ESP before any of it runs.
    .code16
    .section .startup, "ax"
    .globl _start
_start:
    cld
    movzwl %sp, %esp
    // Room for the BSS and the stack: a DOS that gave less than 64 KB leaves
    // SP lower than FFFEh.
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

no_room:
    movw $no_room_text, %dx
    movb $0x09, %ah
    int $0x21
    movw $0x4C01, %ax
    int $0x21

    .section .rodata
no_room_text:
    .ascii "Not enough memory\r\n$"
