| An eight-digit packed-decimal counter: ABCD and SBCD chains over four
| bytes carry through X, and Z stays set only while every byte is zero.
	.include "m68k_test.inc"
	.include "alu_check.inc"
	TEST_VECTORS start
	.globl	start
start:
	move.l	#EXC_LOG,(EXC_LOG_PTR).l
	moveq	#49,%d2
.Lup:
	lea	(counter+4).l,%a0
	lea	(step+4).l,%a1
	move	#4,%ccr			| X clear, Z set
	moveq	#3,%d3
.Lup_byte:
	abcd	-(%a1),-(%a0)
	dbf	%d3,.Lup_byte
	dbf	%d2,.Lup
	move.l	(counter).l,%d0
	EXPECT_L 0x10000345, %d0	| 9999995 + 50 x 7
	CHECKPOINT 1

	moveq	#49,%d2
.Ldown:
	lea	(counter+4).l,%a0
	lea	(step+4).l,%a1
	move	#4,%ccr
	moveq	#3,%d3
.Ldown_byte:
	sbcd	-(%a1),-(%a0)
	dbf	%d3,.Ldown_byte
	dbf	%d2,.Ldown
	move.l	(counter).l,%d0
	EXPECT_L 0x09999995, %d0
	CHECKPOINT 2

	| counter - copy: every byte 0, so Z stays set and no borrow is left.
	move.l	(counter).l,(copy).l
	lea	(counter+4).l,%a0
	lea	(copy+4).l,%a1
	move	#4,%ccr
	sbcd	-(%a1),-(%a0)
	sbcd	-(%a1),-(%a0)
	sbcd	-(%a1),-(%a0)
	sbcd	-(%a1),-(%a0)
	beq.s	.Lzero
	move.w	#1,(MAILBOX+4).l
.Lzero:
	bcc.s	.Lno_borrow
	move.w	#2,(MAILBOX+4).l
.Lno_borrow:
	CHECKPOINT 3

	| 0 - 00000001 through NBCD: 99999999 with a borrow, Z cleared.
	lea	(one+4).l,%a0
	move	#4,%ccr
	nbcd	-(%a0)
	nbcd	-(%a0)
	nbcd	-(%a0)
	nbcd	-(%a0)
	bne.s	.Lnonzero
	move.w	#3,(MAILBOX+4).l
.Lnonzero:
	bcs.s	.Lborrow
	move.w	#4,(MAILBOX+4).l
.Lborrow:
	move.l	(one).l,%d0
	EXPECT_L 0x99999999, %d0
	CHECKPOINT 4
	EXIT 0

	.even
counter:	.byte	0x09, 0x99, 0x99, 0x95
step:		.byte	0x00, 0x00, 0x00, 0x07
copy:		.long	0
one:		.byte	0x00, 0x00, 0x00, 0x01
	TEST_STUBS
