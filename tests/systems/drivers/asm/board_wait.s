| Wait states of BIOS reads: a loop copied into the plain RAM at 0x500000
| reads one word per pass and counts its passes. The word `mode` (patched by
| the test) picks what it reads: 0 plain RAM, 1 the BIOS, 2 the BIOS with
| CSR1W's DI1 set and DD = 3.

	.include "cdi_test.inc"

	.equ	COUNTER, STACK_RAM+0x10
	.equ	LOOP_RAM, STACK_RAM+0x100
	.equ	CSR1W, 0x4ffff0

	RESET_VECTORS

	.text
	.globl	start
start:
	clr.l	%d7
	move.l	%d7,(COUNTER).l
	lea	STACK_RAM,%a2
	move.w	(mode).l,%d0
	beq.s	copy
	lea	0x400000,%a2
	cmp.w	#2,%d0
	bne.s	copy
	move.w	#0x0308,(CSR1W).l
copy:
	lea	loop,%a0
	lea	LOOP_RAM,%a1
	moveq	#5,%d1
1:	move.w	(%a0)+,(%a1)+
	dbra	%d1,1b
	jmp	LOOP_RAM

loop:
	move.w	(%a2),%d0
	addq.l	#1,%d7
	move.l	%d7,(COUNTER).l
	bra.s	loop

	.globl	mode
	.align	2
mode:
	.word	0
