| Self-test of the SCC68070 test machine: the reset vectors, the memory
| map and the mailbox. MODE (in plane 0) picks what it does:
| 0 the checks below, then exit 0x55; 1 spins without exiting.

	.include "cdi_test.inc"
	.equ	MODE, 0x1000

	RESET_VECTORS
	.globl	start
start:
	CHECKPOINT 1
	tst.w	(MODE).l
	bne.s	spin
	move.l	%sp,%d0
	RESULT_L %d0			| the reset stack pointer
	move.w	#0x1234,(start).l	| the program is read only
	RESULT_W (start).l
	move.w	#0xa5a5,(PLANE1+0x7fffe).l
	RESULT_W (PLANE1+0x7fffe).l
	move.w	#0x5a5a,(PLANE0+0x7fffe).l
	move.l	#0xcafef00d,(STACK_TOP-4).l
	RESULT_W (MAILBOX).l		| mailbox reads 0
	CHECKPOINT 2
	EXIT	0x55
spin:
	CHECKPOINT 3
1:	bra.s	1b
