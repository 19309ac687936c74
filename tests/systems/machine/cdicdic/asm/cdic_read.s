| Reads sectors through the CDIC as a player's driver would: it writes its
| own interrupt vector, starts a continuous read at 00:02:00 and, in the
| level-4 handler, acknowledges the sector, copies the filled buffer to
| its RAM by DMA channel 1 and after two sectors stops the read.

	.equ	STACK_TOP, 0x1000
	.equ	CDIC_RAM, 0x300000
	.equ	CDIC_CMD, 0x303c00
	.equ	CDIC_TIME, 0x303c02	| high half, then the low half
	.equ	CDIC_XBUF, 0x303ff6
	.equ	CDIC_DMA, 0x303ff8
	.equ	CDIC_IVEC, 0x303ffc
	.equ	CDIC_DBUF, 0x303ffe
	.equ	DMA1_OCR, 0x80004005
	.equ	DMA1_MTC, 0x8000400a
	.equ	DMA1_MAC, 0x8000400c
	.equ	VECTOR, 0x60
	.equ	SECTORS, 0x7f0		| sectors taken
	.equ	LAST_VECTOR, 0x7f2	| the vector the handler ran on
	.equ	DBUF_LOG, 0x7f4		| data buffer as read in each handler
	.equ	DEST, 0x2000		| sector n goes to DEST + 0x1000 n

	.section .vectors,"a"
	.long	STACK_TOP
	.long	start
	.org	VECTOR*4
	.long	sector

	.text
	.globl	start
start:
	clr.w	(SECTORS).l
	move.w	#VECTOR,(CDIC_IVEC).l
	move.w	#0x0002,(CDIC_TIME).l
	move.w	#0x0000,(CDIC_TIME+2).l
	move.w	#0x0029,(CDIC_CMD).l
	move.w	#0xc000,(CDIC_DBUF).l
	move.w	#0x2300,%sr
loop:
	bra.s	loop

	.globl	sector
sector:
	movem.l	%d0-%d1/%a0-%a1,-(%sp)
	move.w	#VECTOR,(LAST_VECTOR).l
	move.w	(CDIC_XBUF).l,%d0	| acknowledges
	move.w	(CDIC_DBUF).l,%d0
	move.w	(SECTORS).l,%d1
	lea	(DBUF_LOG).l,%a0
	move.b	%d0,(%a0,%d1.w)
	| the buffer just filled: bit 0 names it
	moveq	#0,%d1
	btst	#0,%d0
	beq.s	1f
	move.w	#0x0a00,%d1
1:	move.w	(SECTORS).l,%d0
	lsl.w	#8,%d0
	lsl.w	#4,%d0
	movea.w	%d0,%a1
	adda.l	#DEST,%a1
	move.b	#0x80,(DMA1_OCR).l	| device to memory
	move.w	#1182,(DMA1_MTC).l
	move.l	%a1,(DMA1_MAC).l
	move.w	%d1,(CDIC_DMA).l
	addq.w	#1,(SECTORS).l
	cmpi.w	#2,(SECTORS).l
	bne.s	2f
	move.w	#0x002b,(CDIC_CMD).l
	move.w	#0xc000,(CDIC_DBUF).l
2:	movem.l	(%sp)+,%d0-%d1/%a0-%a1
	rte
