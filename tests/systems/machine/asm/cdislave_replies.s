| The SLAVE on the test machine: the program asks for the 0xF3 query and
| for the disc status, and takes each reply in its level-2 autovector
| handler (vector 26), which reads the reply's channel. Between requests it
| waits in STOP.

	.include "cdi_test.inc"
	.equ	SLAVE_CH2, 0x310004
	.equ	SLAVE_CH3, 0x310006
	.equ	COUNT, 0x1004

	RESET_VECTORS
	.globl	start
start:
	clr.w	(COUNT).l
	SET_VECTOR 26, in2_handler
	RESULT_W (SLAVE_CH3).l		| nothing pending: 0xFF
	move.w	#0x2000,%sr
	move.w	#0xf3,(SLAVE_CH3).l
	CHECKPOINT 1
1:	stop	#0x2000
	tst.w	(COUNT).l
	beq.s	1b
	RESULT_W (SLAVE_CH2).l		| the reply is over: 0xFF
	move.w	#0xb0,(SLAVE_CH3).l
	move.w	#0x00,(SLAVE_CH3).l
	move.w	#0x00,(SLAVE_CH3).l
	move.w	#0x00,(SLAVE_CH3).l
	CHECKPOINT 2
1:	stop	#0x2000
	cmpi.w	#2,(COUNT).l
	bne.s	1b
	EXIT	1

	.globl	in2_handler
in2_handler:
	tst.w	(COUNT).l
	bne.s	1f
	RESULT_W (SLAVE_CH2).l
	RESULT_W (SLAVE_CH2).l
	bra.s	2f
1:	RESULT_W (SLAVE_CH3).l
	RESULT_W (SLAVE_CH3).l
	RESULT_W (SLAVE_CH3).l
	RESULT_W (SLAVE_CH3).l
2:	addq.w	#1,(COUNT).l
	rte
