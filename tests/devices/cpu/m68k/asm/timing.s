| One instruction per 1-cycle slice; the test compares each slice's cycles
| with its own table of 68070 counts.
	.include "m68k_test.inc"

	.equ	BUF, 0x00003000

	.section .vectors,"a"
	.long	STACK_TOP, start
	.org	32*4
	.long	trap0

	.text
	.globl	start
start:
	moveq	#3,%d0			| 7
	move.l	%d0,%d1			| 7
	lea	(data).l,%a0		| 19
	move.w	(%a0),%d2		| 11
	move.l	(%a0)+,%d3		| 15
	movea.l	#BUF,%a1		| 15
	move.l	%d3,(%a1)+		| 15
	move.w	%d2,-(%a1)		| 14
	move.l	4(%a0),8(%a1)		| 34
	move.b	#1,(BUF+16).l		| 23
	swap	%d0			| 7
	ext.l	%d0			| 7
	exg	%d0,%d1			| 13
	moveq	#2,%d1			| 7
dbloop:	dbf	%d1,dbloop		| 17, 17, 17
	moveq	#0,%d4			| 7, Z set
	bne.s	.			| 13, not taken
	beq.s	t1			| 13, taken
	nop
t1:	bne.w	.			| 14, not taken
	beq.w	t2			| 14, taken
	nop
t2:	dbeq	%d1,.			| 14, condition true
	bsr.s	sub			| 17, then rts 15
	bsr.w	sub			| 22, then rts 15
	jsr	(sub).l			| 26, then rts 15
	lea	sub(%pc),%a2		| 15
	jsr	(%a2)			| 22, then rts 15
	jmp	(next).l		| 15
next:
	pea	(%a0)			| 24
	movem.l	%d0-%d3,-(%a7)		| 23 + 4 x 11
	movem.l	(%a7)+,%d0-%d3		| 26 + 4 x 11
	movem.w	%d0-%d1,-(%a7)		| 23 + 2 x 7
	lea	8(%a7),%a7		| 15
	link	%a6,#-8			| 25
	unlk	%a6			| 15
	seq	%d5			| 13
	st	(%a1)			| 18
	trap	#0			| 4 + 38, then rte 39
	trapv				| 10
	move.w	%sr,%d6			| 7
	move.w	#0x2700,%sr		| 14
	ori.b	#0,%ccr			| 14
	move.l	%a1,%usp		| 7
	nop				| 7
	EXIT	0			| 23

sub:	rts
trap0:	rte

	.even
data:	.long	0x12345678, 0x9abcdef0, 0x0fedcba9
