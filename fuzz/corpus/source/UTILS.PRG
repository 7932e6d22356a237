* UTILS.PRG - Procedures shared by the order desk
PROCEDURE Banner
PARAMETERS pName
CLEAR
@ 10, 20 SAY pName
@ 12, 20 SAY "Order Desk, version 2"
WAIT ""
RETURN

PROCEDURE ShowTotal
PARAMETERS pTotal
IF pTotal > 0
   @ 22, 10 SAY "Total invoiced: " + STR(pTotal, 10, 2)
ENDIF
RETURN

FUNCTION ConfirmPrint
PRIVATE mAnswer
mAnswer = " "
@ 20, 10 SAY "Printer ready (Y/N)? " GET mAnswer PICTURE "!"
READ
RETURN mAnswer = "Y"
