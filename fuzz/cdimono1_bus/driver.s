| The bus fuzzer's driver: replays the access records the host put into the
| RAM at 0xD00000 (a count word, then records of an address long and
| kind, value and delay words) with every interrupt masked. Bus and address
| errors resume at the next record, never through the exception frame.

	.include "cdi_test.inc"

	.equ	TABLE, 0x00d00000
	.equ	CONT, STACK_RAM		| where the fault handler resumes
	.equ	DONE, STACK_RAM+4	| 0x600D once every record ran

	RESET_VECTORS

	.text
	.globl	start
start:
	SET_VECTOR 2, fault
	SET_VECTOR 3, fault
	clr.w	(DONE).l
	lea	TABLE,%a5
	move.w	(%a5)+,%d6
	bra.s	next

record:
	move.l	(%a5)+,%a0
	move.w	(%a5)+,%d1
	move.w	(%a5)+,%d2
	move.w	(%a5)+,%d3
	lea	pause(%pc),%a1
	move.l	%a1,(CONT).l
	cmp.w	#1,%d1
	beq.s	read_word
	cmp.w	#2,%d1
	beq.s	write_byte
	cmp.w	#3,%d1
	beq.s	write_word
	cmp.w	#4,%d1
	beq.s	read_long
	cmp.w	#5,%d1
	beq.s	write_long
	move.b	(%a0),%d0
	bra.s	pause
read_word:
	move.w	(%a0),%d0
	bra.s	pause
write_byte:
	move.b	%d2,(%a0)
	bra.s	pause
write_word:
	move.w	%d2,(%a0)
	bra.s	pause
read_long:
	move.l	(%a0),%d0
	bra.s	pause
write_long:
	move.w	%d2,%d0
	swap	%d0
	move.w	%d2,%d0
	move.l	%d0,(%a0)
pause:
	subq.w	#1,%d3
	bpl.s	pause
next:
	dbra	%d6,record
	move.w	#0x600d,(DONE).l
idle:
	stop	#0x2700
	bra.s	idle

fault:
	lea	STACK_TOP,%sp
	move.l	(CONT).l,%a1
	jmp	(%a1)
