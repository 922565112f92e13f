; A stand-in for the DOS game: it records how it was started and exits.
;
; Started under any name (DOOM2.EXE, SERSETUP.EXE: DOS loads a program by
; its signature, so this .COM image runs under an .EXE name too), it appends
; one line to KELVRUN.LOG in the current directory:
;
;     <its own full path from the environment>|<command tail>CR LF
;
; and exits with code 0. Only int 21h services are used.

        bits 16
        org 100h

envSegment      equ 2Ch         ; PSP: segment of the environment block
tailLength      equ 80h         ; PSP: length of the command tail
tailText        equ 81h         ; PSP: the tail, ended by CR

start:
        cld
        mov di, line            ; ES = DS = our segment in a .COM program

        ; The environment is a list of NUL-ended strings ended by an empty
        ; one; after it come a word count and the program's full path.
        push ds
        mov ds, [envSegment]
        xor si, si
.skipVariable:
        cmp byte [si], 0
        je .endOfList
.skipChar:
        lodsb
        test al, al
        jnz .skipChar
        jmp .skipVariable
.endOfList:
        inc si                  ; the empty string that ends the list
        lodsw                   ; the count of strings that follow
        test ax, ax
        jz .nameDone
        mov cx, maxName
.copyName:
        lodsb
        test al, al
        jz .nameDone
        stosb
        loop .copyName
.nameDone:
        pop ds

        mov al, '|'
        stosb

        ; The tail as DOS gave it: its length byte counts the characters
        ; before the CR; a CR inside that length ends it early.
        mov si, tailText
        xor ch, ch
        mov cl, [tailLength]
        jcxz .tailDone
.copyTail:
        lodsb
        cmp al, 13
        je .tailDone
        stosb
        loop .copyTail
.tailDone:
        mov ax, 0A0Dh           ; CR, then LF
        stosw

        ; Open the log for writing, or create it when it is not there yet.
        mov ax, 3D01h
        mov dx, logName
        int 21h
        jnc .opened
        mov ah, 3Ch
        xor cx, cx
        mov dx, logName
        int 21h
        jc .exit
.opened:
        mov bx, ax

        mov ax, 4202h           ; seek to the end, so runs add up
        xor cx, cx
        xor dx, dx
        int 21h

        mov ah, 40h
        mov cx, di
        sub cx, line
        mov dx, line
        int 21h

        mov ah, 3Eh
        int 21h

.exit:
        mov ax, 4C00h
        int 21h

logName db "KELVRUN.LOG", 0

maxName equ 128

        section .bss
line    resb maxName + 1 + 127 + 2
