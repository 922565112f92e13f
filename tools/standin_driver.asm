; A stand-in for the two-player driver (SERSETUP.EXE): it links with the
; other side the way its response file says, sends that response file over
; the link and keeps what the other side sends.
;
; Started as "SERSETUP.EXE @FILE", it reads FILE and takes from its words:
;   -COMn     the serial port, COM1 to COM4 (default COM1)
;   -ANSWER   a modem: it is told to answer the first ring (ATS0=1) and the
;             driver waits for CONNECT
;   -DIAL N   a modem: ATDT N, tried again after NO CARRIER, until CONNECT
;   neither   a null-modem cable: it waits for the other side's DSR
; Then it sends FILE's bytes and a Ctrl-Z while it takes the other side's
; bytes up to their Ctrl-Z, writes those into KELVPEER.LOG and "linked" or
; what failed into KELVLINK.LOG, and exits. Every wait has a time limit
; (the BIOS tick count), so a link that never comes ends it all the same.

        bits 16
        org 100h

tailLength      equ 80h
tailText        equ 81h
biosTicks       equ 6Ch             ; in segment 40h, 18.2 a second
connectTicks    equ 546             ; 30 s to link up
transferTicks   equ 364             ; 20 s to swap the files
fileMax         equ 2048

start:
        cld
        call readResponseFile
        jc near failedNoFile
        call readWords
        call setUpPort

        cmp byte [mode], 'A'
        je .answer
        cmp byte [mode], 'D'
        je .dial
        ; The cable: the other side's DTR shows as our DSR once it is there.
        call startClock
.waitDsr:
        mov dx, [port]
        add dx, 6                   ; modem status register
        in al, dx
        test al, 20h
        jnz .linked
        mov ax, connectTicks
        call clockPassed
        jc near failedNoLink
        jmp .waitDsr

.answer:
        mov si, answerCommand
        call sendText
        call startClock
        call waitConnect
        jc near failedNoLink
        jmp .linked

.dial:
        call startClock
.dialAgain:
        mov si, dialCommand
        call sendText
        mov si, number
        call sendText
        mov si, endOfCommand
        call sendText
        call waitConnect
        jnc .linked
        mov ax, connectTicks
        call clockPassed
        jc near failedNoLink
        ; Not there yet: a second's pause, then the same number again.
        call pauseSecond
        jmp .dialAgain

.linked:
        call swapFiles
        jc near failedTransfer
        ; DOSBox sends what was written in small batches: a moment for the
        ; last ones to leave before DOSBox ends.
        call pauseSecond
        mov dx, peerName
        mov si, received
        mov cx, [receivedLength]
        call writeFile
        mov si, linkedText
        jmp finish

failedNoFile:
        mov si, noFileText
        jmp finish
failedNoLink:
        mov si, noLinkText
        jmp finish
failedTransfer:
        mov si, transferText
finish:
        ; The text at SI, up to its NUL, is the whole of KELVLINK.LOG.
        mov di, si
        xor cx, cx
.length:
        cmp byte [di], 0
        je .write
        inc di
        inc cx
        jmp .length
.write:
        mov dx, linkName
        call writeFile
        mov ax, 4C00h
        int 21h

; --- the response file -------------------------------------------------

; Goes through the words of the file for -COMn, -ANSWER and -DIAL number.
readWords:
        mov si, fileText
        mov bx, si
        add bx, [fileLength]        ; BX: the end of the text
.next:
        call skipBlanks
        cmp si, bx
        jae .done
        mov di, si                  ; DI: the word's start
        mov [wordStart], si
        call skipWord               ; SI: after the word, CX: its length
        cmp byte [expectNumber], 1
        je .number
        cmp cx, 5
        jne .notCom
        push si
        mov si, di
        mov di, comWord
        mov dx, 4
        call startsWith
        pop si
        jne .notCom
        mov al, [si - 1]
        sub al, '1'
        cmp al, 3
        ja .next
        xor ah, ah
        shl ax, 1
        mov di, ax
        mov ax, [portTable + di]
        mov [port], ax
        jmp .next
.notCom:
        push si
        mov si, [wordStart]
        mov di, answerWord
        mov dx, 7
        cmp cx, dx
        jne .notAnswer
        call startsWith
        jne .notAnswer
        mov byte [mode], 'A'
        pop si
        jmp .next
.notAnswer:
        mov di, dialWord
        mov dx, 5
        cmp cx, dx
        jne .other
        call startsWith
        jne .other
        mov byte [mode], 'D'
        mov byte [expectNumber], 1
.other:
        pop si
        jmp .next
.number:
        mov byte [expectNumber], 0
        push si
        mov si, [wordStart]
        mov di, number
        cmp cx, 60
        jbe .copy
        mov cx, 60
.copy:
        rep movsb
        mov byte [di], 0
        pop si
        jmp .next
.done:
        ret

; --- the serial port -----------------------------------------------------

; 115200 baud, 8 data bits, no parity, one stop bit; DTR and RTS on.
setUpPort:
        mov dx, [port]
        add dx, 3
        mov al, 80h
        out dx, al
        sub dx, 3
        mov al, 1
        out dx, al
        inc dx
        xor al, al
        out dx, al
        add dx, 2
        mov al, 03h
        out dx, al
        mov dx, [port]
        inc dx
        xor al, al                  ; no interrupts: the port is polled
        out dx, al
        inc dx
        mov al, 07h                 ; the 16-byte FIFOs on, both emptied
        out dx, al
        add dx, 2
        mov al, 03h
        out dx, al
        ; Whatever was waiting in the receiver is not the other side's.
        mov dx, [port]
        in al, dx
        ret

; Sends the text at SI up to its NUL.
sendText:
        lodsb
        test al, al
        jz .end
        call sendByte
        jmp sendText
.end:
        ret

sendByte:
        push ax
        mov dx, [port]
        add dx, 5
.wait:
        in al, dx
        test al, 20h
        jz .wait
        pop ax
        sub dx, 5
        out dx, al
        ret

; CF clear when a byte came, in AL.
receiveByte:
        mov dx, [port]
        add dx, 5
        in al, dx
        test al, 1
        jz .none
        sub dx, 5
        in al, dx
        clc
        ret
.none:
        stc
        ret

; Reads the modem's answers until CONNECT (CF clear, its line read to the
; end) or NO CARRIER or the end of the wait (CF set).
waitConnect:
        mov byte [connectSeen], 0
        mov byte [carrierSeen], 0
.read:
        mov ax, connectTicks
        call clockPassed
        jc .fail
        call receiveByte
        jc .read
        mov [byteRead], al
        mov bx, connectSeen
        mov si, connectText
        mov cl, 7
        call matchStep
        je .connected
        mov al, [byteRead]
        mov bx, carrierSeen
        mov si, carrierText
        mov cl, 7
        call matchStep
        je .fail
        jmp .read
.connected:
        ; The rest of the line ("CONNECT 2400") is the modem's, not data.
        mov ax, connectTicks
        call clockPassed
        jc .fail
        call receiveByte
        jc .connected
        cmp al, 10
        jne .connected
        clc
        ret
.fail:
        stc
        ret

; One byte (AL) of a word being looked for: [BX] counts the letters of the
; word at SI (CL long) matched so far. ZF set when AL completes it.
matchStep:
        push si
        mov dl, [bx]
        xor dh, dh
        add si, dx
        cmp al, [si]
        pop si
        je .advance
        mov byte [bx], 0
        cmp al, [si]
        jne .no
        mov byte [bx], 1
        jmp .no
.advance:
        inc byte [bx]
        cmp [bx], cl
        jne .no
        mov byte [bx], 0
        xor al, al
        ret
.no:
        or cl, cl
        ret

; --- the swap ------------------------------------------------------------

; Sends fileText and a Ctrl-Z while taking bytes until the other's Ctrl-Z,
; one byte either way at a time, so neither side's receiver overflows.
swapFiles:
        call startClock
        xor di, di                  ; bytes sent
        mov word [receivedLength], 0
        mov byte [peerDone], 0
.loop:
        mov ax, transferTicks
        call clockPassed
        jc .fail
        ; Receive first: a waiting byte is taken before anything is sent.
        call receiveByte
        jc .send
        cmp byte [peerDone], 1
        je .send
        cmp al, 1Ah
        je .peerEnded
        mov bx, [receivedLength]
        cmp bx, fileMax
        jae .send
        mov [received + bx], al
        inc word [receivedLength]
        jmp .send
.peerEnded:
        mov byte [peerDone], 1
.send:
        cmp di, [fileLength]
        ja .sent
        mov dx, [port]
        add dx, 5
        in al, dx
        test al, 20h
        jz .loop
        mov al, 1Ah
        cmp di, [fileLength]
        je .last
        mov al, [fileText + di]
.last:
        sub dx, 5
        out dx, al
        inc di
        jmp .loop
.sent:
        cmp byte [peerDone], 1
        jne .loop
        clc
        ret
.fail:
        stc
        ret

; --- time ----------------------------------------------------------------

pauseSecond:
        push word [clockStart]
        call startClock
.wait:
        sti
        hlt
        mov ax, 18
        call clockPassed
        jnc .wait
        pop word [clockStart]
        ret

; --- the response file, the clock and files ------------------------------

%include "standin_words.inc"
%include "standin_link.inc"

; --- data ----------------------------------------------------------------

portTable       dw 3F8h, 2F8h, 3E8h, 2E8h
port            dw 3F8h
mode            db 'C'
expectNumber    db 0
comWord         db "-COM"
answerWord      db "-ANSWER"
dialWord        db "-DIAL"
answerCommand   db "ATS0=1", 13, 0
dialCommand     db "ATDT", 0
endOfCommand    db 13, 0
connectText     db "CONNECT"
carrierText     db "CARRIER"
linkName        db "KELVLINK.LOG", 0
peerName        db "KELVPEER.LOG", 0
linkedText      db "linked", 13, 10, 0
noFileText      db "no response file", 13, 10, 0
noLinkText      db "no link", 13, 10, 0
transferText    db "no files swapped", 13, 10, 0

        section .bss
clockStart      resw 1
fileLength      resw 1
receivedLength  resw 1
wordStart       resw 1
connectSeen     resb 1
carrierSeen     resb 1
byteRead        resb 1
peerDone        resb 1
fileName        resb 128
number          resb 64
fileText        resb fileMax + 1
received        resb fileMax + 1
