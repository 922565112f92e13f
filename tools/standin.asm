; A stand-in for the DOS game: it records how it was started and exits.
;
; Started under any name (DOOM2.EXE, SERSETUP.EXE: DOS loads a program by
; its signature, so this .COM image runs under an .EXE name too), it appends
; one line to KELVRUN.LOG in the current directory:
;
;     <its own full path from the environment>|<command tail>CR LF
;
; When the tail names a response file ("@kelv.drf"), every name after its
; -FILE word (up to the next word that begins with "-") is opened, as the
; game opens its PWADs, and one more line tells for each what it found:
;
;     <name>=<the file's first bytes, up to a control character>CR LF
;     <name>=missingCR LF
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
        call openFiles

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

; Adds at DI a line for each name after -FILE in the response file.
openFiles:
        push di
        call readResponseFile
        pop di
        jc .done
        mov si, fileText
        mov bx, si
        add bx, [fileLength]
        mov byte [inFiles], 0
.next:
        call skipBlanks
        cmp si, bx
        jae .done
        mov [wordStart], si
        call skipWord
        mov [wordEnd], si
        mov si, [wordStart]
        cmp byte [si], '-'
        jne .name
        mov byte [inFiles], 0
        mov dx, 5
        cmp cx, dx
        jne .skip
        push di
        mov di, fileWord
        call startsWith
        pop di
        jne .skip
        mov byte [inFiles], 1
.skip:
        mov si, [wordEnd]
        jmp .next
.name:
        cmp byte [inFiles], 1
        jne .skip
        cmp cx, 12
        ja .skip
        ; The name, NUL-ended, is both the line's start and what is opened.
        push di
        rep movsb
        mov byte [di], 0
        pop dx
        push di
        mov ax, 3D00h
        int 21h
        pop di
        mov byte [di], '='
        inc di
        jc .missing
        mov bx, ax
        mov ah, 3Fh
        mov cx, 16
        mov dx, di
        int 21h
        jc .closed
        ; Keep the bytes up to the first control character.
        mov cx, ax
.keep:
        jcxz .closed
        cmp byte [di], ' '
        jb .closed
        inc di
        dec cx
        jmp .keep
.closed:
        mov ah, 3Eh
        int 21h
        jmp .lineEnd
.missing:
        mov si, missingText
        mov cx, 7
        rep movsb
.lineEnd:
        mov ax, 0A0Dh
        stosw
        mov si, fileText
        mov bx, si
        add bx, [fileLength]
        jmp .skip
.done:
        ret

%include "standin_words.inc"

logName db "KELVRUN.LOG", 0
fileWord db "-FILE"
missingText db "missing"

maxName equ 128
fileMax equ 2048

        section .bss
fileLength resw 1
wordStart resw 1
wordEnd resw 1
inFiles resb 1
fileName resb 128
fileText resb fileMax + 1
line    resb maxName + 1 + 127 + 2 + 32 * 32
