; The sample program, compiled by hand from sample.c (the .line marks give its lines
; and columns). Calling convention: r0-r3 arguments and result, r4-r11 kept by the
; callee, r11 frame pointer, r13 sp (full descending: push is STMDB sp!), r14 lr.

        .section .vectors, 0x0, x
vectors:
        B       _start              ; reset
        B       vectors + 4         ; undefined instruction
        B       vectors + 8         ; software interrupt: a target without
                                    ; semihosting parks here after the exit call
        B       vectors + 12        ; prefetch abort
        B       vectors + 16        ; data abort
        B       vectors + 20        ; reserved
        B       vectors + 24        ; IRQ
        B       vectors + 28        ; FIQ

        .section .text, 0x8000, x

; Entry: set up the stack, call main through its procedure pointer, then report
; the exit to the host.
        .global _start
        .type   _start, function
_start:
        MOV     sp, #0x80000        ; the stack grows down from the top of memory
        LDR     r4, main_pointer_address
        LDR     r4, [r4]            ; main_pointer
        BLX     r4
        MOV     r1, #0x20000        ; reason 0x20026: the application exited
        ADD     r1, r1, #0x26
        MOV     r0, #0x18           ; semihosting call: report an exception
        SWI     0x123456
halt:
        B       halt
_start_end:
        .size   _start, _start_end - _start

; int scale(int value): a leaf; value arrives in r0.
        .global scale
        .type   scale, function
scale:
        .line   sample.c, 12, 5
        MOV     r0, r0, LSL #1      ; value * 2
scale_doubled:
        .line   sample.c, 13, 1
        MOV     pc, lr
scale_end:
        .size   scale, scale_end - scale

; int add_point(struct point *p): p moves to r4, which then holds sum.
        .global add_point
        .type   add_point, function
add_point:
        .line   sample.c, 16, 1
        STMDB   sp!, {r4, lr}
add_point_body:
        .line   sample.c, 17, 5
        MOV     r4, r0              ; keep p
add_point_p_kept:
        LDR     r0, [r4, #0]        ; p->x
        BL      scale
        LDR     r1, [r4, #4]        ; p->y
        ADD     r4, r0, r1          ; sum
add_point_sum:
        .line   sample.c, 18, 5
        LDR     r2, counter_address
        LDR     r3, [r2, #0]
        ADD     r3, r3, #1
        STR     r3, [r2, #0]        ; counter = counter + 1
        .line   sample.c, 19, 5
        MOV     r0, r4
        .line   sample.c, 20, 1
        LDMIA   sp!, {r4, pc}
add_point_end:
counter_address:
        .word   counter
        .size   add_point, add_point_end - add_point

; int fill(int count): count in r5, i in r4, total in r6, pt on the stack at r11 - 8.
        .global fill
        .type   fill, function
fill:
        .line   sample.c, 23, 1
        STMDB   sp!, {r4, r5, r6, r11, lr}
fill_saved:
        MOV     r11, sp
fill_framed:
        SUB     sp, sp, #8          ; room for pt
        MOV     r5, r0              ; keep count
fill_count_kept:
        .line   sample.c, 26, 5
        MOV     r6, #0              ; total = 0
        .line   sample.c, 27, 10
        MOV     r4, #0              ; i = 0
        B       fill_test
fill_loop:
        .line   sample.c, 28, 9
        STR     r4, [r11, #-8]      ; pt.x = i
        .line   sample.c, 29, 9
        MOV     r0, #10
        STR     r0, [r11, #-4]      ; pt.y = 10
        .line   sample.c, 30, 9
        SUB     r0, r11, #8         ; &pt
        BL      add_point
        LDR     r1, table_address
        STR     r0, [r1, r4, LSL #2]    ; table[i] = add_point(&pt)
        .line   sample.c, 31, 9
        LDR     r0, [r1, r4, LSL #2]
        ADD     r6, r6, r0          ; total = total + table[i]
        .line   sample.c, 27, 28
        ADD     r4, r4, #1          ; i++
fill_test:
        .line   sample.c, 27, 17
        CMP     r4, r5              ; i < count
        BLT     fill_loop
        .line   sample.c, 33, 5
        MOV     r0, r6
        .line   sample.c, 34, 1
        MOV     sp, r11
        LDMIA   sp!, {r4, r5, r6, r11, pc}
fill_end:
table_address:
        .word   table
        .size   fill, fill_end - fill

; int main(void): result in r4.
        .global main
        .type   main, function
main:
        .line   sample.c, 37, 1
        STMDB   sp!, {r4, lr}
main_body:
        .line   sample.c, 38, 5
        MOV     r0, #4
        BL      fill
        MOV     r4, r0              ; result
main_result:
        .line   sample.c, 39, 5
        MOV     r0, r4
        .line   sample.c, 40, 1
        LDMIA   sp!, {r4, pc}
main_end:
        .size   main, main_end - main
main_pointer_address:
        .word   main_pointer        ; for the start-up's call

        .section .data, 0xA000, w
        .global counter
        .type   counter, object
counter:
        .word   0
        .size   counter, 4
        .global table
        .type   table, object
table:
        .space  16
        .size   table, 16

; What a call-graph load needs: the runtime's heap-limit word, which the load
; moves past the counting code it places after this data, and a procedure
; pointer (marked as one in the image) for start-ups that call main through it.
        .global _RW_Limit
        .type   _RW_Limit, object
_RW_Limit:
        .word   0
        .size   _RW_Limit, 4
        .global main_pointer
        .type   main_pointer, object
main_pointer:
        .word   main
        .size   main_pointer, 4
