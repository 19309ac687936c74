| The MK48T08 at 0x320000 + 2n on the test machine, as the BIOS drives it:
| plain RAM, the read bit, a write cycle and the stop bit. Between steps
| the program sleeps in STOP until the test, having let the emulated
| seconds pass, wakes it with INT1 (level 5, vector 61). Each step checks
| itself; failures go to the mailbox.

	.include "cdi_test.inc"
	.equ	TK, 0x00320000
	.equ	TK_RAM10, TK+2*0x0010
	.equ	TK_CONTROL, TK+2*0x1ff8
	.equ	TK_SECONDS, TK+2*0x1ff9
	.equ	TK_MINUTES, TK+2*0x1ffa
	.equ	TK_HOURS, TK+2*0x1ffb
	.equ	TK_DAY, TK+2*0x1ffc
	.equ	TK_DATE, TK+2*0x1ffd
	.equ	TK_MONTH, TK+2*0x1ffe
	.equ	TK_YEAR, TK+2*0x1fff

	.macro	WAIT n
	CHECKPOINT \n
	stop	#0x2000
	.endm

	RESET_VECTORS
	.globl	start
start:
	SET_VECTOR 61, wake
	move.b	#0x50,(SCC_LIR).l
	WAIT	1

	move.b	#0x5a,(TK_RAM10).l
	CHECK_EQ_B 0x5a,(TK_RAM10).l
	RESULT_B TK_RAM10

| The read bit freezes the register bytes; 0x00 shows the counted time.
	move.b	#0x80,(TK_CONTROL).l
	move.b	#0x10,(TK_SECONDS).l
	move.b	#0x20,(TK_MINUTES).l
	move.b	#0x12,(TK_HOURS).l
	move.b	#0x02,(TK_DAY).l
	move.b	#0x15,(TK_DATE).l
	move.b	#0x06,(TK_MONTH).l
	move.b	#0x91,(TK_YEAR).l
	move.b	#0x00,(TK_CONTROL).l
	move.b	#0x40,(TK_CONTROL).l
	WAIT	2			| two seconds
	CHECK_EQ_B 0x10,(TK_SECONDS).l
	move.b	#0x00,(TK_CONTROL).l
	CHECK_EQ_B 0x12,(TK_SECONDS).l
	RESULT_B TK_SECONDS

| The write bit stops the clock; 0x00 loads what was written meanwhile.
	move.b	#0x80,(TK_CONTROL).l
	move.b	#0x45,(TK_SECONDS).l
	move.b	#0x15,(TK_MINUTES).l
	WAIT	3			| two seconds
	CHECK_EQ_B 0x45,(TK_SECONDS).l
	CHECK_EQ_B 0x15,(TK_MINUTES).l
	move.b	#0x00,(TK_CONTROL).l
	WAIT	4			| one second
	CHECK_EQ_B 0x46,(TK_SECONDS).l
	CHECK_EQ_B 0x15,(TK_MINUTES).l
	RESULT_B TK_SECONDS

| Seconds bit 7 loaded by a write cycle stops the clock until another
| write cycle loads it clear.
	move.b	#0x80,(TK_CONTROL).l
	move.b	#0x90,(TK_SECONDS).l
	move.b	#0x00,(TK_CONTROL).l
	WAIT	5			| two seconds
	CHECK_EQ_B 0x90,(TK_SECONDS).l
	move.b	#0x80,(TK_CONTROL).l
	move.b	#0x10,(TK_SECONDS).l
	move.b	#0x00,(TK_CONTROL).l
	WAIT	6			| two seconds
	CHECK_EQ_B 0x12,(TK_SECONDS).l
	RESULT_B TK_SECONDS
	EXIT	0

wake:
	rte
