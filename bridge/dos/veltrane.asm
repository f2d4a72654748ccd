; VELTRANE.COM: the board's way to run Veltrane from a DOS emulator or a
; DOS machine. The board calls it exactly as it would call the program
; (V:\VELTRANE.COM %1, the same switches). It hands the run to the host
; service through files in the current folder and waits for the run's end:
;
;   VELTRANE.SVC  the service's marker: present while it watches this folder
;   VTn.RQ$       the request while it is written, then renamed VTn.REQ,
;                 so the service never reads half of one
;   VTn.ACK       the service took the request; holds the run's time limit
;                 in seconds
;   VTn.SCR       the run's 80x25 screen cells (character, attribute), the
;                 layout of the DOS text screen: shown whenever it changes
;   VTn.KEY       keys for the run: Esc at this node's keyboard goes there
;   VTn.ANS       the answer: "0 code" when the run ended and told the board
;                 its verdict itself, anything else when it did not
;   VTn.CAL       the bytes the run sends its caller, when the host relays
;                 the caller's line through the board (VELTRANE_COMn=relay):
;                 sent on here through the serial port DOOR.SYS names, with
;                 int 14h (the BIOS or a FOSSIL driver), while carrier holds
;   VTn.NOC       present while that port has no carrier, for the run
;
; n is the node number (-N, else WCNODEID, else the board's default node in
; MakeWild.Dat), so the nodes of one board never share a file. When the
; service is not running, does not take the request in time, or does not
; answer within the run's time limit plus a margin, the upload is failed
; here: its line goes into SCANFILE.BAD of the node work folder, in the
; board's format, as the program itself would write it. The board never
; hangs for ever and an upload never looks passed when nothing processed it.
;
; Build: nasm -f bin -o VELTRANE.COM veltrane.asm

        cpu     386
        org     100h

ShortWaitSeconds  equ 15        ; for the service to take the request
MarginSeconds     equ 10        ; beyond the run's time limit
LongestWaitSeconds equ 172800  ; the longest time limit plus the longest minute timer
TicksPerDay       equ 1573040   ; the BIOS tick count wraps at midnight
ScreenBytes       equ 4000      ; 80 x 25 cells of two bytes
CommandTail       equ 81h       ; in the program segment prefix
CommandTailLength equ 80h
EnvironmentSeg    equ 2Ch
Esc               equ 27
RelayChunk        equ 256       ; caller's bytes read from the file at a time
RelayDrainChunks  equ 256       ; at most this much is sent after the answer
CarrierDetect     equ 80h       ; modem status bit of int 14h, function 3
TransmitterEmpty  equ 40h       ; its line status bit: the last byte is out
DrainTicks        equ 18        ; a second for the port's last bytes

start:
        cld
        mov     di, bss_start           ; DOS leaves the memory as it was
        mov     cx, bss_end - bss_start
        xor     al, al
        rep     stosb
        call    find_node
        call    make_names
        call    read_folder
        call    remove_run_files
        call    read_caller_port

        mov     dx, marker_name
        call    file_exists
        jnc     .service_on
        mov     dx, msg_no_service
        jmp     give_up
.service_on:
        call    write_request
        jnc     .wait
        mov     dx, msg_no_request
        jmp     give_up
.wait:
        call    wait_for_answer         ; CF: no answer; else AL verdict byte
        pushf
        push    ax
        call    remove_run_files
        mov     dx, req_name
        call    delete_file
        call    park_cursor
        pop     ax
        popf
        jnc     .answered
        mov     dx, msg_no_answer
        jmp     give_up
.answered:
        cmp     al, '0'
        je      .done
        mov     dx, msg_refused
        jmp     give_up
.done:
        mov     al, [exit_code]
        mov     ah, 4Ch
        int     21h

; The upload fails: DX names the reason, shown before the verdict is written.
give_up:
        mov     ah, 09h
        int     21h
        call    fail_upload
        mov     ax, 4C00h
        int     21h

; ---------------------------------------------------------------------------
; The node number: the last -N/ /N switch of the command tail when it holds
; a number above 0, else WCNODEID (its first three characters) when that is
; a number, else the default node stored in MakeWild.Dat of this folder.
find_node:
        mov     si, CommandTail
        movzx   cx, byte [CommandTailLength]
        mov     word [node], 0
.next_word:
        call    skip_blanks
        jcxz    .tail_done
        mov     al, [si]
        cmp     al, '-'
        je      .switch
        cmp     al, '/'
        jne     .skip_word
.switch:
        cmp     cx, 2
        jb      .skip_word
        mov     al, [si+1]
        or      al, 20h
        cmp     al, 'n'
        jne     .skip_word
        add     si, 2
        sub     cx, 2
        call    word_number             ; EAX number, CF when not one
        jc      .no_number
        cmp     eax, 0FFFFh
        ja      .no_number
        mov     [node], ax
        jmp     .skip_word
.no_number:
        mov     word [node], 0
.skip_word:
        call    skip_word
        jmp     .next_word
.tail_done:
        cmp     word [node], 0
        jne     .found

        mov     si, wcnodeid_text
        call    find_environment        ; SI -> value in ES? (copied), CF none
        jc      .default_node
        mov     si, node_env
        mov     cx, 3
        call    count_text              ; CX = length, at most 3
        jcxz    .default_node
        call    word_number
        jc      .default_node
        jcxz    .env_number
        jmp     .default_node           ; more than a number
.env_number:
        mov     [node], ax
        jmp     .found

.default_node:
        mov     dx, makewild_name
        call    open_read
        jc      .found
        mov     ax, 4200h
        xor     cx, cx
        mov     dx, 794                 ; the default node in MakeWild.Dat
        int     21h
        jc      .close_makewild
        mov     ah, 3Fh
        mov     cx, 1
        mov     dx, number_text
        int     21h
        jc      .close_makewild
        cmp     ax, 1
        jne     .close_makewild
        movzx   ax, byte [number_text]
        mov     [node], ax
.close_makewild:
        mov     ah, 3Eh
        int     21h
.found:
        ret

; SI, CX: skips blanks and tabs.
skip_blanks:
        jcxz    .done
        cmp     byte [si], ' '
        je      .skip
        cmp     byte [si], 9
        jne     .done
.skip:
        inc     si
        dec     cx
        jmp     skip_blanks
.done:
        ret

; SI, CX: skips to the next blank, tab or the end.
skip_word:
        jcxz    .done
        cmp     byte [si], ' '
        je      .done
        cmp     byte [si], 9
        je      .done
        cmp     byte [si], 13
        je      .done
        inc     si
        dec     cx
        jmp     skip_word
.done:
        ret

; SI, CX: reads decimal digits up to the next blank, tab, CR or the end.
; EAX the number; CF when there is no digit or another character comes
; first. SI and CX stay behind the digits.
word_number:
        xor     eax, eax
        xor     edx, edx
        xor     bx, bx                  ; digits seen
.digit:
        jcxz    .end
        mov     dl, [si]
        cmp     dl, ' '
        je      .end
        cmp     dl, 9
        je      .end
        cmp     dl, 13
        je      .end
        sub     dl, '0'
        cmp     dl, 9
        ja      .bad
        cmp     eax, 10000000h
        jae     .bad
        imul    eax, eax, 10
        add     eax, edx
        inc     bx
        inc     si
        dec     cx
        jmp     .digit
.end:
        test    bx, bx
        jz      .bad
        clc
        ret
.bad:
        stc
        ret

; SI: a zero-ended text; CX at most. Gives CX = its length.
count_text:
        push    si
        xor     dx, dx
.more:
        cmp     dx, cx
        jae     .done
        cmp     byte [si], 0
        je      .done
        inc     si
        inc     dx
        jmp     .more
.done:
        mov     cx, dx
        pop     si
        ret

; SI: a variable's name with its "=". Copies the value (at most 16
; characters) to node_env, zero-ended; CF when the variable is not set.
; DI is kept.
find_environment:
        push    di
        push    es
        mov     es, [EnvironmentSeg]
        xor     di, di
.variable:
        cmp     byte [es:di], 0
        je      .missing
        push    si
        push    di
.compare:
        lodsb
        test    al, al
        jz      .match
        cmp     al, [es:di]
        jne     .differs
        inc     di
        jmp     .compare
.match:
        add     sp, 4                   ; drop the saved SI and DI
        mov     si, node_env
        mov     cx, 16
.copy:
        mov     al, [es:di]
        test    al, al
        jz      .copied
        mov     [si], al
        inc     si
        inc     di
        loop    .copy
.copied:
        mov     byte [si], 0
        pop     es
        pop     di
        clc
        ret
.differs:
        pop     di
        pop     si
.to_end:
        inc     di
        cmp     byte [es:di-1], 0
        jne     .to_end
        jmp     .variable
.missing:
        pop     es
        pop     di
        stc
        ret

; ---------------------------------------------------------------------------
; The run's file names: "VT" + node + extension.
make_names:
        mov     di, stem
        mov     ax, 'VT'
        stosw
        mov     ax, [node]
        call    put_decimal
        mov     [stem_end], di
        mov     si, name_table
.name:
        lodsw                           ; the buffer
        test    ax, ax
        jz      .done
        mov     di, ax
        push    si                      ; the extension, 4 bytes with its dot
        mov     si, stem
        mov     cx, [stem_end]
        sub     cx, si
        rep     movsb
        pop     si
        movsd
        mov     byte [di], 0
        jmp     .name
.done:
        ret

; AX: written in decimal at DI.
put_decimal:
        mov     bx, 10
        xor     cx, cx
.divide:
        xor     dx, dx
        div     bx
        push    dx
        inc     cx
        test    ax, ax
        jnz     .divide
.put:
        pop     ax
        add     al, '0'
        stosb
        loop    .put
        ret

; The current drive and folder, "C:\WC", into folder_text.
read_folder:
        mov     ah, 19h
        int     21h
        add     al, 'A'
        mov     di, folder_text
        stosb
        mov     ax, ':\'
        stosw
        mov     ah, 47h
        xor     dl, dl
        mov     si, di
        int     21h
        jnc     .done
        mov     byte [di], 0
.done:
        ret

; Files of an earlier run on this node are gone before a request is made.
remove_run_files:
        mov     dx, ack_name
        call    delete_file
        mov     dx, ans_name
        call    delete_file
        mov     dx, scr_name
        call    delete_file
        mov     dx, key_name
        call    delete_file
        mov     dx, tmp_name
        call    delete_file
        mov     dx, cal_name
        call    delete_file
        mov     dx, noc_name
        call    delete_file
        ret

; ---------------------------------------------------------------------------
; The request: a header line, the command tail, the folder, WCNODEID.
; Written under VTn.RQ$ and renamed into place. CF on failure.
write_request:
        mov     di, request
        mov     si, request_header
        call    copy_text
        mov     si, CommandTail
        movzx   cx, byte [CommandTailLength]
        call    skip_blanks
.tail:
        jcxz    .tail_done
        lodsb
        cmp     al, 13
        je      .tail_done
        stosb
        dec     cx
        jmp     .tail
.tail_done:
        call    put_line_end
        mov     si, folder_text
        call    copy_text
        call    put_line_end
        mov     si, wcnodeid_text
        call    find_environment
        jc      .no_env
        mov     si, node_env
        call    copy_text
.no_env:
        call    put_line_end
        mov     cx, di
        sub     cx, request

        push    cx
        mov     ah, 3Ch
        xor     cx, cx
        mov     dx, tmp_name
        int     21h
        pop     cx
        jc      .failed
        mov     bx, ax
        mov     ah, 40h
        mov     dx, request
        int     21h
        jc      .close_failed
        cmp     ax, cx
        jne     .close_failed
        mov     ah, 3Eh
        int     21h
        jc      .failed
        mov     dx, req_name
        call    delete_file
        mov     ah, 56h
        mov     dx, tmp_name
        push    ds
        pop     es
        mov     di, req_name
        int     21h
        ret
.close_failed:
        mov     ah, 3Eh
        int     21h
.failed:
        stc
        ret

; SI: a zero-ended text copied to DI (without its zero).
copy_text:
        lodsb
        test    al, al
        jz      .done
        stosb
        jmp     copy_text
.done:
        ret

put_line_end:
        mov     ax, 0A0Dh
        stosw
        ret

; ---------------------------------------------------------------------------
; Waits for the answer, showing the run's screen and passing Esc. Until the
; service acknowledges the request the wait is short; then it is the run's
; time limit plus a margin. CF: no answer came; else AL is the verdict byte
; and exit_code the run's exit code.
wait_for_answer:
        call    read_ticks
        mov     [last_tick], eax
        mov     dword [elapsed], 0
        mov     eax, ShortWaitSeconds
        call    seconds_to_ticks
        mov     [limit], eax
        mov     byte [acknowledged], 0
.poll:
        call    relay_bytes
        call    read_answer
        jnc     .answered
        call    pass_keys
        call    show_screen
        cmp     byte [acknowledged], 0
        jne     .timing
        call    read_acknowledgement
.timing:
        call    advance_clock
        mov     eax, [elapsed]
        cmp     eax, [limit]
        jae     .timed_out
        sti
        hlt                             ; until the next tick or key
        jmp     .poll
.answered:
        push    ax
        call    show_screen             ; the run's last window
        call    relay_drain             ; and its last words to the caller
        pop     ax
        clc
        ret
.timed_out:
        stc
        ret

; The BIOS tick count in EAX.
read_ticks:
        push    es
        push    word 40h
        pop     es
        cli
        mov     eax, [es:6Ch]
        sti
        pop     es
        ret

; elapsed += ticks since the last look, across midnight.
advance_clock:
        call    read_ticks
        mov     edx, eax
        sub     eax, [last_tick]
        jae     .add
        add     eax, TicksPerDay
.add:
        mov     [last_tick], edx
        add     [elapsed], eax
        ret

; EAX seconds to ticks: seconds x 1675 div 92 (18.2 a second).
seconds_to_ticks:
        mov     ecx, 1675
        mul     ecx
        mov     ecx, 92
        div     ecx
        ret

; VTn.ACK holds the run's time limit in seconds: from now on the wait is
; that long plus the margin.
read_acknowledgement:
        mov     dx, ack_name
        mov     cx, 15
        call    read_small_file         ; CX bytes read into small_buffer
        jc      .none
        mov     si, small_buffer
        call    word_number
        jc      .none
        cmp     eax, LongestWaitSeconds
        jbe     .in_range
        mov     eax, LongestWaitSeconds
.in_range:
        add     eax, MarginSeconds
        call    seconds_to_ticks
        mov     [limit], eax
        mov     dword [elapsed], 0
        mov     byte [acknowledged], 1
.none:
        ret

; VTn.ANS: AL the verdict byte and exit_code the run's exit code; CF when
; there is no answer yet.
read_answer:
        mov     dx, ans_name
        mov     cx, 15
        call    read_small_file
        jc      .none
        jcxz    .none
        mov     byte [exit_code], 0
        mov     si, small_buffer
        lodsb
        push    ax
        dec     cx
        call    skip_blanks
        call    word_number
        jc      .verdict
        cmp     eax, 255
        ja      .verdict
        mov     [exit_code], al
.verdict:
        pop     ax
        clc
        ret
.none:
        stc
        ret

; DX names a file; reads at most CX bytes of it into small_buffer and gives
; in CX how many came; CF when it cannot be opened.
read_small_file:
        push    cx
        call    open_read
        pop     cx
        jc      .done
        mov     ah, 3Fh
        mov     dx, small_buffer
        int     21h
        jnc     .read
        xor     ax, ax
.read:
        mov     cx, ax
        mov     ah, 3Eh
        int     21h
        clc
.done:
        ret

; The caller's serial port from the first line of DOOR.SYS ("COM2:"): its
; fourth character; 0 (none) when there is no DOOR.SYS or no digit there.
; A port without carrier now is a line that reports none (DOSBox's
; nullmodem never raises it): its carrier is not watched. A port with
; carrier is watched from here on.
read_caller_port:
        call    find_node_folder
        jc      .none
        mov     dx, path
        mov     cx, 5
        call    read_small_file
        jc      .none
        cmp     cx, 4
        jb      .none
        mov     al, [small_buffer+3]
        sub     al, '0'
        cmp     al, 9
        ja      .none
        mov     [caller_port], al
        call    modem_status
        and     al, CarrierDetect
        mov     [carrier_watched], al
.none:
        ret

; AX: the port's line status (AH) and modem status (AL).
modem_status:
        mov     ah, 03h
        movzx   dx, byte [caller_port]
        dec     dx
        int     14h
        ret

; The caller's bytes the run wrote since the last look go out through the
; port while the carrier holds; without carrier they are dropped, as the
; program drops them, and VTn.NOC tells the run. CX: bytes taken from the
; file (0: none waiting).
relay_bytes:
        xor     cx, cx
        cmp     byte [caller_port], 0
        je      .done
        call    watch_carrier           ; also while the run sends nothing
        mov     dx, cal_name
        call    open_read
        jc      .done
        mov     ax, 4200h
        mov     cx, [relay_sent+2]
        mov     dx, [relay_sent]
        int     21h
        jc      .nothing
        mov     ah, 3Fh
        mov     cx, RelayChunk
        mov     dx, relay_buffer
        int     21h
        jnc     .read
.nothing:
        xor     ax, ax
.read:
        push    ax
        mov     ah, 3Eh
        int     21h
        pop     cx
        jcxz    .done
        movzx   eax, cx
        add     [relay_sent], eax
        push    cx
        mov     si, relay_buffer
.byte:
        call    watch_carrier
        cmp     byte [carrier_lost], 0
        jne     .next
        mov     al, [si]
        mov     ah, 01h
        movzx   dx, byte [caller_port]
        dec     dx
        push    cx
        int     14h
        pop     cx
.next:
        inc     si
        loop    .byte
        pop     cx
.done:
        ret

; Sends what is left of the caller's bytes once the run has ended, and waits
; (a second at most) until the port has sent its last byte.
relay_drain:
        cmp     byte [caller_port], 0
        je      .done
        mov     bp, RelayDrainChunks
.more:
        call    relay_bytes
        jcxz    .sent
        dec     bp
        jnz     .more
.sent:
        call    read_ticks
        mov     [last_tick], eax
        mov     dword [elapsed], 0
.wait:
        call    modem_status
        test    ah, TransmitterEmpty
        jnz     .done
        call    advance_clock
        cmp     dword [elapsed], DrainTicks
        jae     .done
        sti
        hlt
        jmp     .wait
.done:
        ret

; Looks at the port's carrier; a change is told to the run through VTn.NOC.
watch_carrier:
        cmp     byte [carrier_watched], 0
        je      .unwatched
        push    cx
        push    si
        call    modem_status
        mov     ah, 0
        test    al, CarrierDetect
        jnz     .present
        mov     ah, 1
.present:
        cmp     ah, [carrier_lost]
        je      .done
        mov     [carrier_lost], ah
        mov     dx, noc_name
        test    ah, ah
        jz      .back
        mov     ah, 3Ch
        xor     cx, cx
        int     21h
        jc      .done
        mov     bx, ax
        mov     ah, 3Eh
        int     21h
        jmp     .done
.back:
        call    delete_file
.done:
        pop     si
        pop     cx
.unwatched:
        ret

; Esc at this node's keyboard is appended to VTn.KEY for the run; other keys
; are taken from the keyboard and dropped, as the program drops them.
pass_keys:
        mov     ah, 01h
        int     16h
        jz      .done
        xor     ah, ah
        int     16h
        cmp     al, Esc
        jne     pass_keys
        mov     dx, key_name
        mov     si, esc_byte
        mov     cx, 1
        call    append_bytes
        jmp     pass_keys
.done:
        ret

; The run's cells from VTn.SCR into the text screen when they changed.
show_screen:
        mov     dx, scr_name
        call    open_read
        jc      .done
        mov     ah, 3Fh
        mov     cx, ScreenBytes
        mov     dx, cells
        int     21h
        pushf
        push    ax
        mov     ah, 3Eh
        int     21h
        pop     ax
        popf
        jc      .done
        cmp     ax, ScreenBytes
        jne     .done
        mov     si, cells
        mov     di, shown
        push    ds
        pop     es
        mov     cx, ScreenBytes
        repe    cmpsb
        je      .done
        mov     si, cells
        mov     di, shown
        mov     cx, ScreenBytes
        rep     movsb
        call    video_address           ; ES:DI
        mov     si, cells
        mov     cx, ScreenBytes / 2
        rep     movsw
        push    ds
        pop     es
        mov     byte [screen_shown], 1
.done:
        ret

; ES:DI: the start of the visible text page.
video_address:
        push    word 40h
        pop     es
        mov     di, [es:4Eh]            ; the page's offset in video memory
        mov     ax, 0B800h
        cmp     byte [es:49h], 7        ; monochrome text mode
        jne     .colour
        mov     ax, 0B000h
.colour:
        mov     es, ax
        ret

; Leaves the cursor below the run's last window, where the program leaves it.
park_cursor:
        cmp     byte [screen_shown], 0
        je      .done
        push    es
        push    word 40h
        pop     es
        mov     bh, [es:62h]            ; the visible page
        pop     es
        mov     ah, 02h
        mov     dx, 1600h               ; row 23, column 1
        int     10h
.done:
        ret

; ---------------------------------------------------------------------------
; The board learns of a failed upload from SCANFILE.BAD in the node work
; folder (find_node_folder; no DOOR.SYS: no upload run, nothing to tell). The line
; names the upload, the last parameter that is no switch, as the program
; names it: "NAME.EXT did not pass scan!".
fail_upload:
        call    upload_name             ; into line, DI behind it; CF none
        jc      .done
        mov     si, verdict_text
        call    copy_text
        call    put_line_end
        mov     cx, di
        sub     cx, line
        mov     [line_length], cx
        call    find_node_folder
        jc      .done
        mov     di, [path_end]
        mov     si, bad_name
        call    copy_text
        mov     byte [di], 0
        mov     dx, path
        mov     si, line
        mov     cx, [line_length]
        call    append_bytes
        jc      .done
        mov     dx, msg_reported
        mov     ah, 09h
        int     21h
.done:
        ret

; The node work folder: WCWORK\NODEn\ beside MakeWild.Dat when it holds
; DOOR.SYS, else this folder when it holds DOOR.SYS. path names its DOOR.SYS,
; path_end points behind the folder's part. CF when neither holds one.
find_node_folder:
        mov     dx, makewild_name
        call    file_exists
        jc      .here
        mov     di, path
        mov     si, node_folder_text
        call    copy_text
        mov     ax, [node]
        call    put_decimal
        mov     al, '\'
        stosb
        call    .door
        jnc     .done
.here:
        mov     di, path
        call    .door
.done:
        ret
.door:
        mov     [path_end], di
        mov     si, door_name
        call    copy_text
        mov     byte [di], 0
        mov     dx, path
        jmp     file_exists

; The name part of the last word of the tail that is no switch, upper case,
; into line; DI behind it. CF when there is none.
upload_name:
        mov     word [name_start], 0
        mov     si, CommandTail
        movzx   cx, byte [CommandTailLength]
.word:
        call    skip_blanks
        jcxz    .tail_done
        cmp     byte [si], 13
        je      .tail_done
        mov     al, [si]
        cmp     al, '-'
        je      .next
        cmp     al, '/'
        je      .next
        mov     [name_start], si
.scan:
        jcxz    .ended
        mov     al, [si]
        cmp     al, ' '
        je      .ended
        cmp     al, 9
        je      .ended
        cmp     al, 13
        je      .ended
        inc     si
        dec     cx
        cmp     al, '\'
        je      .part
        cmp     al, ':'
        jne     .scan
.part:
        mov     [name_start], si
        jmp     .scan
.ended:
        mov     [name_end], si
        jmp     .word
.next:
        call    skip_word
        jmp     .word
.tail_done:
        mov     si, [name_start]
        test    si, si
        jz      .none
        mov     di, line
        mov     cx, [name_end]
        sub     cx, si
        jcxz    .none
.copy:
        lodsb
        cmp     al, 'a'
        jb      .put
        cmp     al, 'z'
        ja      .put
        sub     al, 20h
.put:
        cmp     al, ' '
        jae     .printable
        mov     al, '?'                 ; as the program writes control characters
.printable:
        stosb
        loop    .copy
        clc
        ret
.none:
        stc
        ret

; ---------------------------------------------------------------------------
; DX names a file: opened for reading in BX; CF when it cannot be.
open_read:
        mov     ax, 3D00h
        int     21h
        mov     bx, ax
        ret

; DX names a file: CF when it cannot be opened.
file_exists:
        call    open_read
        jc      .done
        mov     ah, 3Eh
        int     21h
        clc
.done:
        ret

delete_file:
        mov     ah, 41h
        int     21h
        ret

; DX names a file; CX bytes at SI go to its end in one write (created when
; missing). CF on failure.
append_bytes:
        push    cx
        push    dx
        mov     ax, 3D01h
        int     21h
        jnc     .opened
        pop     dx
        push    dx
        mov     ah, 3Ch
        xor     cx, cx
        int     21h
        jc      .failed
.opened:
        mov     bx, ax
        mov     ax, 4202h
        xor     cx, cx
        xor     dx, dx
        int     21h
        pop     dx
        pop     cx
        jc      .close
        mov     ah, 40h
        mov     dx, si
        int     21h
.close:
        pushf
        mov     ah, 3Eh
        int     21h
        popf
        ret
.failed:
        pop     dx
        pop     cx
        stc
        ret

; ---------------------------------------------------------------------------
marker_name      db 'VELTRANE.SVC', 0
makewild_name    db 'MAKEWILD.DAT', 0
door_name        db 'DOOR.SYS', 0
bad_name         db 'SCANFILE.BAD', 0
node_folder_text db 'WCWORK\NODE', 0
wcnodeid_text    db 'WCNODEID=', 0
request_header   db 'VELTRANE REQUEST', 13, 10, 0
verdict_text     db ' did not pass scan!', 0
esc_byte         db Esc
msg_no_service   db 'Veltrane: the host service is not running.', 13, 10, '$'
msg_no_request   db 'Veltrane: the request could not be written.', 13, 10, '$'
msg_no_answer    db 'Veltrane: no answer from the host service.', 13, 10, '$'
msg_refused      db 'Veltrane: the host service did not run the upload through.', 13, 10, '$'
msg_reported     db 'Veltrane: the upload is reported as failed in SCANFILE.BAD.', 13, 10, '$'

name_table:
        dw      tmp_name
        db      '.RQ$'
        dw      req_name
        db      '.REQ'
        dw      ack_name
        db      '.ACK'
        dw      ans_name
        db      '.ANS'
        dw      scr_name
        db      '.SCR'
        dw      key_name
        db      '.KEY'
        dw      cal_name
        db      '.CAL'
        dw      noc_name
        db      '.NOC'
        dw      0

section .bss
bss_start:
node            resw 1
exit_code       resb 1
acknowledged    resb 1
screen_shown    resb 1
last_tick       resd 1
elapsed         resd 1
limit           resd 1
stem            resb 8
stem_end        resw 1
tmp_name        resb 13
req_name        resb 13
ack_name        resb 13
ans_name        resb 13
scr_name        resb 13
key_name        resb 13
cal_name        resb 13
noc_name        resb 13
caller_port     resb 1
carrier_lost    resb 1
carrier_watched resb 1
relay_sent      resd 1
relay_buffer    resb RelayChunk
number_text     resb 4
node_env        resb 17
folder_text     resb 70
small_buffer    resb 16
name_start      resw 1
name_end        resw 1
line_length     resw 1
path_end        resw 1
path            resb 40
line            resb 160
request         resb 300
cells           resb ScreenBytes
shown           resb ScreenBytes
bss_end:
