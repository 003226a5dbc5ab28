; PRN17.COM: a printer that is always ready, for the program it runs. It
; answers int 17h for LPT1 (status 90h: not busy, selected) and keeps every
; byte printed; when the program has ended it writes them to a file.
;
;   PRN17 capturefile program [parameters]
;
; DOS sends what a program writes to its LPT1 device through int 17h, one
; byte at a time. DOSBox's DOS has no such driver (its LPT1 takes bytes and
; drops them), so this program plays that part too: a handle that the program
; opens on LPT1 is remembered, and what is written to it goes to int 17h.

        org     100h
        jmp     start

ReadyStatus     equ 90h
CaptureEnd      equ 0F000h

%include "child.inc"

old17:          dd 0
old21:          dd 0
printer_handle: dw 0FFFFh
capture_next:   dw capture
overflowed:     db 0

int17_hook:
        cmp     dx, 0
        jne     .chain
        cmp     ah, 00h
        je      .print
        cmp     ah, 01h
        je      .ready
        cmp     ah, 02h
        je      .ready
.chain: jmp     far [cs:old17]
.print: push    bx
        mov     bx, [cs:capture_next]
        cmp     bx, CaptureEnd
        jae     .full
        mov     [cs:bx], al
        inc     word [cs:capture_next]
        jmp     .took
.full:  mov     byte [cs:overflowed], 1
.took:  pop     bx
.ready: mov     ah, ReadyStatus
        iret

int21_hook:
        cmp     ah, 3Ch
        je      .open
        cmp     ah, 3Dh
        je      .open
        cmp     word [cs:printer_handle], 0FFFFh
        je      .chain
        cmp     bx, [cs:printer_handle]
        jne     .chain
        cmp     ah, 40h
        je      .write
        cmp     ah, 3Eh
        jne     .chain
        mov     word [cs:printer_handle], 0FFFFh
.chain: jmp     far [cs:old21]
.open:  call    names_lpt1
        jne     .chain
        pushf
        call    far [cs:old21]
        jc      .opened
        mov     [cs:printer_handle], ax
.opened:
        retf    2
.write: push    cx
        push    si
        push    dx
        mov     si, dx
        jcxz    .wrote
.byte:  mov     al, [si]
        inc     si
        xor     dx, dx
        mov     ah, 00h
        int     17h
        loop    .byte
.wrote: pop     dx
        pop     si
        pop     cx
        mov     ax, cx
        clc
        retf    2

; ZF set when the ASCIIZ name at DS:DX is LPT1 in any case.
names_lpt1:
        push    si
        push    di
        push    ax
        mov     si, dx
        mov     di, lpt1_name
.next:  mov     al, [si]
        cmp     al, 'a'
        jb      .cased
        cmp     al, 'z'
        ja      .cased
        sub     al, 20h
.cased: cmp     al, [cs:di]
        jne     .done
        inc     si
        inc     di
        or      al, al
        jnz     .next
.done:  pop     ax
        pop     di
        pop     si
        ret

lpt1_name:      db "LPT1", 0

start:
        mov     sp, StackTop
        call    terminate_tail
        mov     si, 81h
        mov     di, capture_name
        mov     cx, 80
        call    next_word
        jc      usage
        mov     di, child_name
        mov     cx, 80
        call    next_word
        jc      usage
        push    si

        mov     ax, 3517h
        int     21h
        mov     [old17], bx
        mov     [old17 + 2], es
        mov     ax, 3521h
        int     21h
        mov     [old21], bx
        mov     [old21 + 2], es
        push    cs
        pop     es
        mov     ax, 2517h
        mov     dx, int17_hook
        int     21h
        mov     ax, 2521h
        mov     dx, int21_hook
        int     21h

        pop     si
        call    run_child
        pushf
        push    ax
        push    ds
        lds     dx, [old21]
        mov     ax, 2521h
        int     21h
        pop     ds
        push    ds
        lds     dx, [old17]
        mov     ax, 2517h
        int     21h
        pop     ds
        pop     ax
        popf
        mov     dx, no_child
        jc      fail
        mov     [exit_code], al
        cmp     byte [overflowed], 0
        mov     dx, too_much
        jne     fail
        mov     bx, capture_name
        mov     dx, capture
        mov     cx, [capture_next]
        sub     cx, dx
        call    write_file
        mov     dx, no_capture
        jc      fail
        mov     ah, 4Ch
        mov     al, [exit_code]
        int     21h

usage:
        mov     dx, usage_text
        jmp     fail

usage_text:     db "PRN17 capturefile program [parameters]", 13, 10, "$"
no_child:       db "PRN17: cannot run the program", 13, 10, "$"
too_much:       db "PRN17: more printed than the capture holds", 13, 10, "$"
no_capture:     db "PRN17: cannot write the capture file", 13, 10, "$"
exit_code:      db 0
capture_name:   times 80 db 0
capture:
