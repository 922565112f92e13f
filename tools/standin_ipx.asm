; A stand-in for the IPX two-player driver (IPXSETUP.EXE): it finds the
; other player on DOSBox's IPX network, sends it its response file and
; keeps the other's, as the serial stand-in does on its cable.
;
; Started as "IPXSETUP.EXE @FILE", it broadcasts FILE's bytes on its socket
; twice a second, each packet led by a byte that says whether it has the
; other side's yet ('1') or not ('0'), until it has the other's file and
; the other has said it has this one. Then it writes the other's bytes into
; KELVPEER.LOG and "linked" (or what failed) into KELVLINK.LOG, and exits.
; Every wait has a time limit (the BIOS tick count).

        bits 16
        org 100h

tailLength      equ 80h
tailText        equ 81h
biosTicks       equ 6Ch             ; in segment 40h, 18.2 a second
linkTicks       equ 546             ; 30 s to find the other side and swap
resendTicks     equ 9
fileMax         equ 1024
headerBytes     equ 30
socketNumber    equ 564Bh           ; 4B56h as IPX writes it, high byte first

start:
        cld
        ; A COM program's memory past its file is not cleared: an ECB with
        ; an ESR address left in it would be called.
        mov di, listenEcb
        mov cx, 96
        xor al, al
        rep stosb
        call readResponseFile
        jc near failedNoFile
        ; IPX: int 2Fh function 7A00h answers FFh when it is there.
        mov ax, 7A00h
        int 2Fh
        cmp al, 0FFh
        jne near failedNoIpx
        mov bx, 0                   ; open the socket, for as long as the program runs
        mov al, 0
        mov dx, socketNumber
        int 7Ah
        test al, al
        jnz near failedNoIpx
        mov bx, 9                   ; this side's address, to know its own broadcasts
        push ds
        pop es
        mov si, ownAddress
        int 7Ah
        call listen
        call startClock

.loop:
        mov ax, linkTicks
        call clockPassed
        jc near failedNoLink
        cmp byte [listenEcb + 8], 0 ; in use until a packet came
        jne .maybeSend
        call takePacket
        call listen
        cmp byte [haveTheirs], '1'
        jne .maybeSend
        cmp byte [theirsHasMine], 1
        je .done
.maybeSend:
        push es
        mov bx, 40h
        mov es, bx
        mov bx, [es:biosTicks]
        pop es
        sub bx, [lastSent]
        cmp bx, resendTicks
        jb .idle
        call sendFile
.idle:
        sti
        hlt
        jmp .loop

.done:
        ; The other side may still wait for word that this one has its file.
        call sendFile
        call pauseTicks
        call sendFile
        call pauseTicks
        mov dx, peerName
        mov si, received
        mov cx, [receivedLength]
        call writeFile
        mov si, linkedText
        jmp finish

failedNoFile:
        mov si, noFileText
        jmp finish
failedNoIpx:
        mov si, noIpxText
        jmp finish
failedNoLink:
        mov si, noLinkText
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

; --- IPX -----------------------------------------------------------------

; Posts the listening ECB for the next packet.
listen:
        mov word [listenEcb + 34], 1
        mov word [listenEcb + 36], packetIn
        mov [listenEcb + 38], ds
        mov word [listenEcb + 40], headerBytes + fileMax + 1
        mov word [listenEcb + 10], socketNumber
        push ds
        pop es
        mov si, listenEcb
        mov bx, 4
        int 7Ah
        ret

; The packet in packetIn: another side's file, unless it is this side's
; own broadcast coming back.
takePacket:
        mov si, packetIn + 22       ; the source node
        mov di, ownAddress + 4
        mov cx, 6
        repe cmpsb
        je .end
        ; Its length, from the header (high byte first), less the header
        ; and the leading byte.
        mov ax, [packetIn + 2]
        xchg al, ah
        sub ax, headerBytes + 1
        jb .end
        cmp ax, fileMax
        jbe .fits
        mov ax, fileMax
.fits:
        mov [receivedLength], ax
        mov cx, ax
        mov si, packetIn + headerBytes + 1
        mov di, received
        rep movsb
        mov byte [haveTheirs], '1'
        cmp byte [packetIn + headerBytes], '1'
        jne .end
        mov byte [theirsHasMine], 1
.end:
        ret

; Broadcasts the leading byte and the file.
sendFile:
        push es
        mov ax, 40h
        mov es, ax
        mov ax, [es:biosTicks]
        mov [lastSent], ax
        pop es
        ; The header: to every node of the network, on the same socket.
        mov di, packetOut
        push ds
        pop es
        mov cx, headerBytes
        xor al, al
        rep stosb
        mov di, packetOut + 10
        mov cx, 6
        mov al, 0FFh
        rep stosb
        mov word [packetOut + 16], socketNumber
        mov al, [haveTheirs]
        mov [packetOut + headerBytes], al
        mov si, fileText
        mov di, packetOut + headerBytes + 1
        mov cx, [fileLength]
        rep movsb
        mov di, sendEcb + 28        ; the immediate address: everyone
        mov cx, 6
        mov al, 0FFh
        rep stosb
        mov word [sendEcb + 10], socketNumber
        mov word [sendEcb + 34], 1
        mov word [sendEcb + 36], packetOut
        mov [sendEcb + 38], ds
        mov ax, [fileLength]
        add ax, headerBytes + 1
        mov [sendEcb + 40], ax
        mov si, sendEcb
        mov bx, 3
        int 7Ah
        ret

; --- time ----------------------------------------------------------------

; A few ticks, for a packet sent to leave before DOSBox ends.
pauseTicks:
        mov cx, resendTicks
.wait:
        sti
        hlt
        loop .wait
        ret

; --- the response file, the clock and files ------------------------------

%include "standin_words.inc"
%include "standin_link.inc"

; --- data ----------------------------------------------------------------

haveTheirs      db '0'
theirsHasMine   db 0
linkName        db "KELVLINK.LOG", 0
peerName        db "KELVPEER.LOG", 0
linkedText      db "linked", 13, 10, 0
noFileText      db "no response file", 13, 10, 0
noIpxText       db "no IPX", 13, 10, 0
noLinkText      db "no link", 13, 10, 0

        section .bss
clockStart      resw 1
lastSent        resw 1
fileLength      resw 1
receivedLength  resw 1
fileName        resb 128
ownAddress      resb 10
listenEcb       resb 48
sendEcb         resb 48
fileText        resb fileMax + 1
received        resb fileMax + 1
packetIn        resb headerBytes + fileMax + 1
packetOut       resb headerBytes + fileMax + 1
