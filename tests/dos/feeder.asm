; FEEDKEYS.COM: types a scripted key sequence into the BIOS keyboard buffer
; as the program it runs empties it, and takes snapshots of the screen at the
; script's marks; when the program has ended it adds a last snapshot with the
; exit code and writes them all to a file.
;
;   FEEDKEYS keyfile snapfile program [parameters]
;
; The key file: one flags byte (bit 0: load the 8x8 font first, for 50 rows
; on a VGA and 43 on an EGA), then items of three bytes, a kind and a word:
;   1 key     the BIOS key word (scan code high, character low)
;   2 mark    a snapshot, taken when the program next waits for a key
;   3 break   Ctrl-Break, done as the keyboard BIOS does it: the buffer
;             emptied, int 1Bh called, the word 0000h stored
;   4 busy mark  a snapshot, taken at the next poll that finds the buffer
;             empty: for a program that waits by polling without the idle
;             call (the help box)
;   5 held mark  a snapshot, taken the word's number of BIOS ticks after the
;             key before it was typed (from the timer's hook, int 1Ch), while
;             the program still holds a message: that key is typed just after
;             a tick begins. A read that would wait or an idle call before
;             then takes it at once, as a mark; polls pass it by.
;   0 end
; A key is typed when the program finds the buffer empty: a poll (int 16h
; AH=01h) that finds nothing types the next key for the poll after it, and a
; read (AH=00h) that would wait types it at once. A mark waits for the DOS idle
; call (int 28h), which the program makes only while it waits in its key loop,
; or for a read that would wait; a poll never passes it, so keys behind a mark
; are not swallowed by a print job's cancel poll. A script that runs out types
; Esc at an idle call and N at a read, and says so in the file.
;
; The snapshot file: one flags byte (bit 0: the buffer overflowed, bit 1: the
; script ran out, bit 2: the program left the Ctrl-Break vector, int 1Bh,
; changed: DOS puts back 22h to 24h itself, but not that one), then records of nine bytes and the screen:
;   kind ('S' a mark, 'X' the end), rows, cursor column, cursor row (from 0),
;   cursor start line, cursor end line, video mode, exit code,
;   blink (attribute bit 7: 1 blink, 0 bright background, FFh where the
;   adapter does not tell: only a VGA's attribute controller can be read),
;   rows * 160 bytes of video memory (character, attribute).

        org     100h
        jmp     start

KindEnd         equ 0
KindKey         equ 1
KindMark        equ 2
KindBreak       equ 3
KindBusyMark    equ 4
KindHeldMark    equ 5

BiosData        equ 40h
BufferHead      equ 1Ah
BufferTail      equ 1Ch
VideoModeByte   equ 49h
CursorPosition  equ 50h
CursorShape     equ 60h
RowsLessOne     equ 84h
TickCount       equ 6Ch
BufferStart     equ 80h
BufferEnd       equ 82h

MaxKeyFile      equ 3000
SnapEnd         equ 0F000h

%include "child.inc"

old16:          dd 0
old28:          dd 0
old1b:          dd 0
old1c:          dd 0
held_armed:     db 0
held_start:     dw 0                    ; the tick count when the key went in
held_ticks:     dw 0
active:         db 0
is_vga:         db 0
item:           dw key_file + 1          ; the next script item
snap_next:      dw snap_flags + 1        ; where the next record goes
ran_out_key:    dw 0

; --- The keyboard hook.

int16_hook:
        cmp     byte [cs:active], 0
        je      .chain
        cmp     ah, 00h
        je      .read
        cmp     ah, 10h
        je      .read
        cmp     ah, 01h
        je      .poll
        cmp     ah, 11h
        je      .poll
.chain: jmp     far [cs:old16]
.read:  call    buffer_empty
        jnz     .chain
        call    feed_for_read
        jmp     .chain
.poll:  pushf
        call    far [cs:old16]
        jnz     .seen
        call    feed_for_poll
        cmp     ax, ax                  ; ZF: still no key for this poll
.seen:  retf    2

int28_hook:
        cmp     byte [cs:active], 0
        je      .chain
        call    feed_at_idle
.chain: jmp     far [cs:old28]

; The timer's hook: an armed held mark is taken once its ticks have passed.
int1c_hook:
        cmp     byte [cs:held_armed], 0
        je      .chain
        push    ax
        push    ds
        push    si
        mov     ax, BiosData
        mov     ds, ax
        mov     ax, [TickCount]
        sub     ax, [cs:held_start]
        cmp     ax, [cs:held_ticks]
        jb      .done
        mov     byte [cs:held_armed], 0
        mov     si, [cs:item]
        cmp     byte [cs:si], KindHeldMark
        jne     .done
        mov     al, 'S'
        xor     ah, ah
        call    snapshot
        add     word [cs:item], 3
.done:  pop     si
        pop     ds
        pop     ax
.chain: jmp     far [cs:old1c]

; Takes a held mark at SI now, unless the timer's hook has just taken it.
; ZF set when it was taken.
take_held_now:
        push    ax
        cli
        mov     byte [cs:held_armed], 0
        mov     si, [cs:item]
        cmp     byte [cs:si], KindHeldMark
        sti
        jne     .done
        mov     al, 'S'
        xor     ah, ah
        call    snapshot
        add     word [cs:item], 3
        cmp     al, al
.done:  pop     ax
        ret

; Types the key word AX of the item at SI. When a held mark follows it, the
; key goes in just after a tick begins and the mark is armed.
type_key:
        cmp     byte [cs:si + 3], KindHeldMark
        jne     stuff_key
        push    ds
        push    bx
        mov     bx, BiosData
        mov     ds, bx
        sti
        mov     bx, [TickCount]
.tick:  cmp     bx, [TickCount]
        je      .tick
        mov     bx, [TickCount]
        mov     [cs:held_start], bx
        call    stuff_key
        mov     bx, [cs:si + 4]
        mov     [cs:held_ticks], bx
        mov     byte [cs:held_armed], 1
        pop     bx
        pop     ds
        ret

; ZF set when the BIOS buffer is empty. Keeps every register.
buffer_empty:
        push    ds
        push    ax
        mov     ax, BiosData
        mov     ds, ax
        mov     ax, [BufferHead]
        cmp     ax, [BufferTail]
        pop     ax
        pop     ds
        ret

; A poll found nothing: a busy mark is taken, then the next key (or
; Ctrl-Break) goes in; a mark waits.
feed_for_poll:
        push    ax
        push    bx
        push    si
.again: mov     si, [cs:item]
        mov     al, [cs:si]
        cmp     al, KindBusyMark
        jne     .kind
        mov     al, 'S'
        xor     ah, ah
        call    snapshot
        add     word [cs:item], 3
        jmp     .again
.kind:  cmp     al, KindKey
        je      .key
        cmp     al, KindBreak
        jne     .done
        call    do_break
        jmp     .next
.key:   mov     ax, [cs:si + 1]
        call    type_key
.next:  add     word [cs:item], 3
.done:  pop     si
        pop     bx
        pop     ax
        ret

; A read would wait: marks are taken, then a key (or Ctrl-Break) goes in.
feed_for_read:
        push    ax
        push    bx
        push    si
.again: mov     si, [cs:item]
        mov     al, [cs:si]
        cmp     al, KindMark
        je      .mark
        cmp     al, KindBusyMark
        je      .mark
        cmp     al, KindHeldMark
        je      .held
        cmp     al, KindKey
        je      .key
        cmp     al, KindBreak
        je      .brk
        or      byte [cs:snap_flags], 2 ; ran out: N answers a question
        mov     ax, 314Eh
        call    stuff_key
        jmp     .done
.mark:  mov     al, 'S'
        xor     ah, ah
        call    snapshot
        add     word [cs:item], 3
        jmp     .again
.held:  call    take_held_now
        jmp     .again
.brk:   call    do_break
        jmp     .next
.key:   mov     ax, [cs:si + 1]
        call    type_key
.next:  add     word [cs:item], 3
.done:  pop     si
        pop     bx
        pop     ax
        ret

; The program idles in its key loop: once it has read every key typed, marks
; are taken.
feed_at_idle:
        push    ax
        push    si
        call    buffer_empty
        jnz     .done
.again: mov     si, [cs:item]
        mov     al, [cs:si]
        cmp     al, KindMark
        je      .mark
        cmp     al, KindHeldMark
        je      .held
        cmp     al, KindEnd
        jne     .done
        or      byte [cs:snap_flags], 2 ; ran out: Esc leaves the key loop
        mov     ax, 011Bh
        call    stuff_key
        jmp     .done
.mark:  mov     al, 'S'
        xor     ah, ah
        call    snapshot
        add     word [cs:item], 3
        jmp     .again
.held:  call    take_held_now
        jmp     .again
.done:  pop     si
        pop     ax
        ret

; Puts the key word AX at the tail of the BIOS buffer, unless it is full.
stuff_key:
        push    ds
        push    bx
        push    dx
        push    ax
        mov     ax, BiosData
        mov     ds, ax
        pop     ax
        cli
        mov     bx, [BufferTail]
        mov     dx, bx
        add     dx, 2
        cmp     dx, [BufferEnd]
        jb      .room
        mov     dx, [BufferStart]
.room:  cmp     dx, [BufferHead]
        je      .full
        mov     [bx], ax
        mov     [BufferTail], dx
.full:  sti
        pop     dx
        pop     bx
        pop     ds
        ret

; Ctrl-Break as the keyboard BIOS does it.
do_break:
        push    ds
        push    ax
        mov     ax, BiosData
        mov     ds, ax
        cli
        mov     ax, [BufferStart]
        mov     [BufferHead], ax
        mov     [BufferTail], ax
        sti
        pop     ax
        pop     ds
        int     1Bh
        push    ax
        xor     ax, ax
        call    stuff_key
        pop     ax
        ret

; Appends a record of kind AL with exit code AH and the screen to the buffer;
; sets the overflow flag instead when it does not fit.
snapshot:
        push    ds
        push    es
        push    bx
        push    dx
        push    cx
        push    si
        push    di
        push    cs
        pop     es
        mov     di, [cs:snap_next]
        mov     bx, BiosData
        mov     ds, bx
        mov     bl, [RowsLessOne]
        inc     bl
        cmp     bl, 1
        jne     .rows
        mov     bl, 25                  ; CGA and MDA keep no row count
.rows:  cmp     bl, 50
        jbe     .fits
        mov     bl, 50
.fits:  push    ax
        mov     al, 160
        mul     bl                      ; AX: bytes of the screen
        mov     cx, ax
        pop     ax
        mov     si, SnapEnd - 9
        sub     si, cx
        cmp     di, si
        jbe     .room
        or      byte [es:snap_flags], 1
        jmp     .done
.room:  stosb                           ; kind
        mov     [es:di], bl             ; rows
        inc     di
        mov     si, [CursorPosition]
        mov     [es:di], si             ; column, row
        add     di, 2
        mov     dx, [CursorShape]       ; end line low, start line high
        mov     [es:di], dh
        mov     [es:di + 1], dl
        add     di, 2
        mov     bl, [VideoModeByte]
        mov     [es:di], bl
        mov     [es:di + 1], ah         ; exit code
        add     di, 2
        call    blink_state
        stosb
        mov     si, 0B800h
        cmp     bl, 7
        jne     .colour
        mov     si, 0B000h
.colour:
        mov     ds, si
        xor     si, si
        shr     cx, 1
        cld
        rep     movsw
        mov     [es:snap_next], di
.done:  pop     di
        pop     si
        pop     cx
        pop     dx
        pop     bx
        pop     es
        pop     ds
        ret

; AL: the blink bit of a VGA's attribute mode control register (index 10h,
; bit 3), or FFh on other adapters. The flip-flop of port 3C0h is reset
; through the input status port before and after, as the BIOS expects it.
blink_state:
        mov     al, 0FFh
        cmp     byte [cs:is_vga], 0
        je      .done
        push    dx
        mov     dx, 3DAh
        cmp     bl, 7
        jne     .reset
        mov     dx, 3BAh
.reset: push    dx
        in      al, dx
        mov     dx, 3C0h
        mov     al, 30h                 ; index 10h, the screen kept on
        out     dx, al
        inc     dx
        in      al, dx
        shr     al, 3
        and     al, 1
        pop     dx
        push    ax
        in      al, dx
        pop     ax
        pop     dx
.done:  ret

; --- The program around the child.

start:
        mov     sp, StackTop
        call    terminate_tail
        mov     si, 81h
        mov     di, key_name
        mov     cx, 80
        call    next_word
        jc      usage
        mov     di, snap_name
        mov     cx, 80
        call    next_word
        jc      usage
        mov     di, child_name
        mov     cx, 80
        call    next_word
        jc      usage
        push    si

        mov     ax, 3D00h               ; the key file
        mov     dx, key_name
        int     21h
        mov     dx, no_keys
        jc      fail
        mov     bx, ax
        mov     ah, 3Fh
        mov     cx, MaxKeyFile
        mov     dx, key_file
        int     21h
        pushf
        mov     ah, 3Eh
        int     21h
        popf
        mov     dx, no_keys
        jc      fail
        mov     bx, ax                  ; an end item after what was read
        mov     byte [key_file + bx], KindEnd

        mov     ax, 1A00h               ; a VGA answers AL=1Ah
        int     10h
        cmp     al, 1Ah
        jne     .screen
        mov     byte [is_vga], 1
.screen:
        mov     ah, 0Fh                 ; a fresh screen in the current mode
        int     10h
        mov     ah, 00h
        push    ax
        int     10h
        pop     ax
        cmp     al, 7                   ; DOSBox gives mode 7 the colour
        jne     .font                   ; cursor: an MDA's is lines 11-12
        mov     ah, 01h
        mov     cx, 0B0Ch
        int     10h
.font:  test    byte [key_file], 1
        jz      .hooks
        mov     ax, 1112h               ; the 8x8 font: 50 or 43 rows
        xor     bl, bl
        int     10h

.hooks: mov     ax, 3516h
        int     21h
        mov     [old16], bx
        mov     [old16 + 2], es
        mov     ax, 3528h
        int     21h
        mov     [old28], bx
        mov     [old28 + 2], es
        push    cs
        pop     es
        mov     ax, 2516h
        mov     dx, int16_hook
        int     21h
        mov     ax, 2528h
        mov     dx, int28_hook
        int     21h
        mov     ax, 351Ch
        int     21h
        mov     [old1c], bx
        mov     [old1c + 2], es
        push    cs
        pop     es
        mov     ax, 251Ch
        mov     dx, int1c_hook
        int     21h
        mov     byte [active], 1

        mov     ax, 351Bh
        int     21h
        mov     [old1b], bx
        mov     [old1b + 2], es
        push    cs
        pop     es
        pop     si
        call    run_child
        mov     byte [active], 0
        pushf
        push    ax
        push    es
        mov     ax, 351Bh               ; the child must have put it back
        int     21h
        cmp     bx, [old1b]
        jne     .moved
        mov     ax, es
        cmp     ax, [old1b + 2]
        je      .kept
.moved: or      byte [snap_flags], 4
.kept:  pop     es
        pop     ax
        popf
        pushf
        push    ax
        push    ds
        lds     dx, [old16]
        mov     ax, 2516h
        int     21h
        pop     ds
        push    ds
        lds     dx, [old28]
        mov     ax, 2528h
        int     21h
        pop     ds
        push    ds
        lds     dx, [old1c]
        mov     ax, 251Ch
        int     21h
        pop     ds
        pop     ax
        popf
        mov     dx, no_child
        jc      fail

        mov     [exit_code], al
        mov     ah, al
        mov     al, 'X'
        call    snapshot
        mov     bx, snap_name
        mov     dx, snap_flags
        mov     cx, [snap_next]
        sub     cx, dx
        call    write_file
        mov     dx, no_snap
        jc      fail
        mov     ah, 4Ch
        mov     al, [exit_code]
        int     21h

usage:
        mov     dx, usage_text
        jmp     fail

usage_text:     db "FEEDKEYS keyfile snapfile program [parameters]", 13, 10, "$"
no_keys:        db "FEEDKEYS: cannot read the key file", 13, 10, "$"
no_child:       db "FEEDKEYS: cannot run the program", 13, 10, "$"
no_snap:        db "FEEDKEYS: cannot write the snapshot file", 13, 10, "$"
exit_code:      db 0
key_name:       times 80 db 0
snap_name:      times 80 db 0
key_file:       times MaxKeyFile + 1 db 0
snap_flags:     db 0
