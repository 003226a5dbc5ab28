; STARTPC.COM: sets up the PC a scenario starts on, then runs the program the
; rest of its command line names (if it names one) and ends with that
; program's exit code.
;
;   STARTPC [/Mhh] [/Ahh] [/Kdd] [program [parameters]]
;
;   /Mhh  the video mode hh (hex) through int 10h AH=00h
;   /Ahh  every cell of the 80 x 25 screen in the attribute hh (hex)
;   /Kdd  the program runs in a memory block of dd KB, with a block of
;         STARTPC's own right after it. That block's memory-control block
;         and its first 64 KB must be as STARTPC left them when the program
;         ends, but for a few words: DOSBox starts a .COM through a stack at
;         offset FFFEh of its segment (the word 0000h and a return frame)
;         whatever the size of its block. Otherwise the program wrote past
;         its block, which STARTPC says, ending with exit code 250.

        org     100h
        jmp     start

%include "child.inc"

GuardFill       equ 0A5h
OverrunExit     equ 250
; The words DOSBox's start of a .COM may store at the top of its segment.
StartStackWords equ 8

guard_segment:  dw 0
guard_paras:    dw 0
kilobytes:      dw 0

; AX := the number at DS:SI in base BX, up to the word's end (ASCIIZ).
; CF set on a character that is no digit of that base.
parse_number:
        push    cx
        push    dx
        xor     ax, ax
.next:  mov     cl, [si]
        inc     si
        test    cl, cl
        jz      .done
        or      cl, 20h                 ; letters in lower case
        sub     cl, '0'
        cmp     cl, 9
        jbe     .digit
        sub     cl, 'a' - '0' - 10
        cmp     cl, 10
        jb      .bad
.digit: xor     ch, ch
        cmp     cx, bx
        jae     .bad
        mul     bx
        add     ax, cx
        jmp     .next
.done:  clc
        pop     dx
        pop     cx
        ret
.bad:   stc
        pop     dx
        pop     cx
        ret

; The option word at child_name: /M, /A or /K and its number.
take_option:
        mov     si, child_name + 2
        mov     bx, 16
        mov     dl, [child_name + 1]
        or      dl, 20h
        cmp     dl, 'k'
        jne     .parse
        mov     bx, 10
.parse: call    parse_number
        jc      usage
        cmp     dl, 'm'
        je      .mode
        cmp     dl, 'a'
        je      .attr
        cmp     dl, 'k'
        jne     usage
        mov     [kilobytes], ax
        ret
.mode:  xor     ah, ah
        int     10h
        ret
.attr:  mov     bl, al
        mov     ax, 0200h               ; from the top left corner
        xor     bh, bh
        xor     dx, dx
        int     10h
        mov     ax, 0920h
        mov     cx, 80 * 25
        int     10h
        ret

; The short block: a block of the size asked for, then a guard block of all
; the rest, then the first freed again, so that it is the largest free block
; and DOS loads the program there. The guard's first 64 KB are filled.
make_short_block:
        mov     ah, 4Ah                 ; this program keeps its 64 KB only
        mov     bx, KeepParagraphs
        push    cs
        pop     es
        int     21h
        mov     bx, [kilobytes]
        mov     cl, 6
        shl     bx, cl                  ; paragraphs
        mov     ah, 48h
        int     21h
        jc      no_memory
        push    ax                      ; the short block
        mov     ah, 48h
        mov     bx, 0FFFFh
        int     21h                     ; fails, BX: the largest block
        cmp     bx, 1000h
        jb      no_memory
        mov     [guard_paras], bx
        mov     ah, 48h
        int     21h
        jc      no_memory
        mov     [guard_segment], ax
        mov     es, ax
        xor     di, di
        mov     cx, 8000h
        mov     ax, GuardFill * 101h
        cld
        rep     stosw
        pop     es
        mov     ah, 49h
        int     21h
        push    cs
        pop     es
        ret

; CF set when the guard block's memory-control block or more than
; StartStackWords words of its first 64 KB changed.
guard_changed:
        push    ds
        mov     ax, [guard_segment]
        dec     ax
        mov     ds, ax                  ; the memory-control block
        mov     al, [0]
        cmp     al, 'M'
        je      .type
        cmp     al, 'Z'
        jne     .changed
.type:  mov     ax, cs                  ; owner: the PSP of this program
        cmp     [1], ax
        jne     .changed
        mov     ax, [3]
        cmp     ax, [cs:guard_paras]
        jne     .changed
        mov     ax, [cs:guard_segment]
        mov     es, ax
        xor     di, di
        mov     cx, 8000h
        mov     ax, GuardFill * 101h
        xor     dx, dx                  ; words changed
        cld
.scan:  repe    scasw
        je      .counted
        inc     dx
        jcxz    .counted
        jmp     .scan
.counted:
        cmp     dx, StartStackWords
        ja      .changed
        pop     ds
        push    cs
        pop     es
        clc
        ret
.changed:
        pop     ds
        push    cs
        pop     es
        stc
        ret

start:
        mov     sp, StackTop
        call    terminate_tail
        mov     si, 81h
.word:  mov     di, child_name
        mov     cx, 80
        call    next_word
        jc      .no_child
        cmp     byte [child_name], '/'
        jne     .child
        push    si
        call    take_option
        pop     si
        jmp     .word
.no_child:
        mov     ax, 4C00h
        int     21h
.child: push    si
        cmp     word [kilobytes], 0
        je      .run
        call    make_short_block
.run:   pop     si
        call    run_child
        mov     dx, no_child
        jc      fail
        push    ax
        cmp     word [kilobytes], 0
        je      .end
        call    guard_changed
        jc      .overrun
        mov     es, [guard_segment]
        mov     ah, 49h
        int     21h
.end:   pop     ax
        mov     ah, 4Ch
        int     21h
.overrun:
        mov     dx, overrun
        mov     ah, 09h
        int     21h
        mov     ax, 4C00h + OverrunExit
        int     21h

no_memory:
        mov     dx, no_block
        jmp     fail
usage:
        mov     dx, usage_text
        jmp     fail

usage_text:     db "STARTPC [/Mhh] [/Ahh] [/Kdd] [program [parameters]]", 13, 10, "$"
no_child:       db "STARTPC: cannot run the program", 13, 10, "$"
no_block:       db "STARTPC: cannot make the memory block", 13, 10, "$"
overrun:        db "STARTPC: the program wrote past its memory block", 13, 10, "$"
