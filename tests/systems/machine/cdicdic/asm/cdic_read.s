| Reads sectors through the CDIC as a player's driver would: it writes its
| own interrupt vector, starts a continuous read at 00:02:00 and, in the
| level-4 handler, acknowledges the sector, records the data buffer, copies
| the filled buffer to its RAM by DMA channel 1 and after two sectors stops
| the read and exits.

	.include "cdi_test.inc"

	.equ	CDIC_CMD, 0x303c00
	.equ	CDIC_TIME, 0x303c02	| high half, then the low half
	.equ	CDIC_XBUF, 0x303ff6
	.equ	CDIC_DMA, 0x303ff8
	.equ	CDIC_IVEC, 0x303ffc
	.equ	CDIC_DBUF, 0x303ffe
	.equ	DMA1_OCR, SCC_DMA1+5
	.equ	DMA1_MTC, SCC_DMA1+0xa
	.equ	DMA1_MAC, SCC_DMA1+0xc
	.equ	VECTOR, 0x60
	.equ	SECTORS, 0x1000		| sectors taken
	.equ	DEST, 0x10000		| sector n goes to DEST + 0x1000 n

	RESET_VECTORS

	.globl	start
start:
	SET_VECTOR VECTOR, sector
	clr.w	(SECTORS).l
	move.w	#VECTOR,(CDIC_IVEC).l
	move.w	#0x0002,(CDIC_TIME).l
	move.w	#0x0000,(CDIC_TIME+2).l
	move.w	#0x0029,(CDIC_CMD).l
	move.w	#0xc000,(CDIC_DBUF).l
	move.w	#0x2300,%sr
wait:
	cmpi.w	#2,(SECTORS).l
	bne.s	wait
	EXIT	1

	.globl	sector
sector:
	movem.l	%d0-%d1/%a1,-(%sp)
	move.w	(CDIC_XBUF).l,%d0	| acknowledges
	RESULT_W %d0
	move.w	(CDIC_DBUF).l,%d0
	RESULT_W %d0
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
2:	movem.l	(%sp)+,%d0-%d1/%a1
	rte
