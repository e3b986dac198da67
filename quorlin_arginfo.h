/* This is a generated file, edit the .stub.php file instead.
 * Stub hash: 25d1d61afd44228ad6eef144f08c76576f2c6d46 */

ZEND_BEGIN_ARG_WITH_RETURN_TYPE_INFO_EX(arginfo_quorlin, 0, 2, IS_STRING, 0)
	ZEND_ARG_TYPE_INFO(0, template, IS_STRING, 0)
	ZEND_ARG_TYPE_INFO(0, variables, IS_ARRAY, 0)
	ZEND_ARG_INFO_WITH_DEFAULT_VALUE(1, result, "null")
ZEND_END_ARG_INFO()

ZEND_BEGIN_ARG_INFO_EX(arginfo_class_Quorlin_Template___construct, 0, 0, 1)
	ZEND_ARG_TYPE_INFO(0, template, IS_STRING, 0)
ZEND_END_ARG_INFO()

ZEND_BEGIN_ARG_WITH_RETURN_TYPE_INFO_EX(arginfo_class_Quorlin_Template_expand, 0, 0, IS_STRING, 0)
	ZEND_ARG_TYPE_INFO_WITH_DEFAULT_VALUE(0, variables, IS_ARRAY, 0, "[]")
ZEND_END_ARG_INFO()

#define arginfo_class_Quorlin_Template_expandOrFail arginfo_class_Quorlin_Template_expand

ZEND_BEGIN_ARG_WITH_RETURN_TYPE_INFO_EX(arginfo_class_Quorlin_Template_match, 0, 1, IS_ARRAY, 1)
	ZEND_ARG_TYPE_INFO(0, uri, IS_STRING, 0)
	ZEND_ARG_TYPE_INFO_WITH_DEFAULT_VALUE(0, normalize, _IS_BOOL, 0, "false")
ZEND_END_ARG_INFO()

ZEND_BEGIN_ARG_WITH_RETURN_TYPE_INFO_EX(arginfo_class_Quorlin_Template_state, 0, 0, IS_LONG, 0)
ZEND_END_ARG_INFO()

ZEND_BEGIN_ARG_WITH_RETURN_TYPE_INFO_EX(arginfo_class_Quorlin_Template_expressions, 0, 0, IS_ARRAY, 0)
ZEND_END_ARG_INFO()

#define arginfo_class_Quorlin_Template_variables arginfo_class_Quorlin_Template_expressions

ZEND_BEGIN_ARG_WITH_RETURN_TYPE_INFO_EX(arginfo_class_Quorlin_Template___toString, 0, 0, IS_STRING, 0)
ZEND_END_ARG_INFO()

#define arginfo_class_Quorlin_Template___serialize arginfo_class_Quorlin_Template_expressions

ZEND_BEGIN_ARG_WITH_RETURN_TYPE_INFO_EX(arginfo_class_Quorlin_Template___unserialize, 0, 1, IS_VOID, 0)
	ZEND_ARG_TYPE_INFO(0, data, IS_ARRAY, 0)
ZEND_END_ARG_INFO()

ZEND_BEGIN_ARG_WITH_RETURN_OBJ_INFO_EX(arginfo_class_Quorlin_Template___set_state, 0, 1, Quorlin\\Template, 0)
	ZEND_ARG_TYPE_INFO(0, properties, IS_ARRAY, 0)
ZEND_END_ARG_INFO()


ZEND_FUNCTION(quorlin);
/* Each of these lines declares the C function that its row in the methods table below points to,
   so a method added to one list has to be added to the other and defined with the same class and
   method name. */
ZEND_METHOD(Quorlin_Template, __construct);
ZEND_METHOD(Quorlin_Template, expand);
ZEND_METHOD(Quorlin_Template, expandOrFail);
ZEND_METHOD(Quorlin_Template, match);
ZEND_METHOD(Quorlin_Template, state);
ZEND_METHOD(Quorlin_Template, expressions);
ZEND_METHOD(Quorlin_Template, variables);
ZEND_METHOD(Quorlin_Template, __toString);
ZEND_METHOD(Quorlin_Template, __serialize);
ZEND_METHOD(Quorlin_Template, __unserialize);
ZEND_METHOD(Quorlin_Template, __set_state);


/* The engine reads rows until it meets the empty one written by ZEND_FE_END, so new functions go
   above it. */
static const zend_function_entry ext_functions[] = {
	ZEND_FE(quorlin, arginfo_quorlin)
	ZEND_FE_END
};


/* Rows pair a handler with its argument info. expandOrFail takes its info from expand, while
   variables and __serialize take theirs from expressions, so changing one signature changes those
   that share it. __set_state is static because it is called on the class, before an object exists. */
static const zend_function_entry class_Quorlin_Template_methods[] = {
	ZEND_ME(Quorlin_Template, __construct, arginfo_class_Quorlin_Template___construct, ZEND_ACC_PUBLIC)
	ZEND_ME(Quorlin_Template, expand, arginfo_class_Quorlin_Template_expand, ZEND_ACC_PUBLIC)
	ZEND_ME(Quorlin_Template, expandOrFail, arginfo_class_Quorlin_Template_expandOrFail, ZEND_ACC_PUBLIC)
	ZEND_ME(Quorlin_Template, match, arginfo_class_Quorlin_Template_match, ZEND_ACC_PUBLIC)
	ZEND_ME(Quorlin_Template, state, arginfo_class_Quorlin_Template_state, ZEND_ACC_PUBLIC)
	ZEND_ME(Quorlin_Template, expressions, arginfo_class_Quorlin_Template_expressions, ZEND_ACC_PUBLIC)
	ZEND_ME(Quorlin_Template, variables, arginfo_class_Quorlin_Template_variables, ZEND_ACC_PUBLIC)
	ZEND_ME(Quorlin_Template, __toString, arginfo_class_Quorlin_Template___toString, ZEND_ACC_PUBLIC)
	ZEND_ME(Quorlin_Template, __serialize, arginfo_class_Quorlin_Template___serialize, ZEND_ACC_PUBLIC)
	ZEND_ME(Quorlin_Template, __unserialize, arginfo_class_Quorlin_Template___unserialize, ZEND_ACC_PUBLIC)
	ZEND_ME(Quorlin_Template, __set_state, arginfo_class_Quorlin_Template___set_state, ZEND_ACC_PUBLIC|ZEND_ACC_STATIC)
	ZEND_FE_END
};


/* Holds only the terminator: the constructor and getters come from the parent class given at
   registration. */
static const zend_function_entry class_Quorlin_TemplateError_methods[] = {
	ZEND_FE_END
};

/* Needs the QUORLIN_ERROR macros defined before this header is included. The module number ties
   the constants to the extension that owns them. */
static void register_quorlin_symbols(int module_number)
{
	REGISTER_LONG_CONSTANT("QUORLIN_ERROR_NONE", QUORLIN_ERROR_NONE, CONST_PERSISTENT);
	/* In a debug build a mismatch aborts at startup. In a release build the compiler takes the
	   condition as true, so changing a value means changing its assertion too. */
	ZEND_ASSERT(QUORLIN_ERROR_NONE == 0);
	REGISTER_LONG_CONSTANT("QUORLIN_ERROR", QUORLIN_ERROR, CONST_PERSISTENT);
	ZEND_ASSERT(QUORLIN_ERROR == 1);
	REGISTER_LONG_CONSTANT("QUORLIN_ERROR_SYNTAX", QUORLIN_ERROR_SYNTAX, CONST_PERSISTENT);
	ZEND_ASSERT(QUORLIN_ERROR_SYNTAX == 2);
	REGISTER_LONG_CONSTANT("QUORLIN_ERROR_EXPRESSION", QUORLIN_ERROR_EXPRESSION, CONST_PERSISTENT);
	ZEND_ASSERT(QUORLIN_ERROR_EXPRESSION == 3);
}

/* Must run at module startup, once the Stringable entry passed in exists. */
static zend_class_entry *register_class_Quorlin_Template(zend_class_entry *class_entry_Stringable)
{
	zend_class_entry ce, *class_entry;

	INIT_NS_CLASS_ENTRY(ce, "Quorlin", "Template", class_Quorlin_Template_methods);
	/* Registration copies ce from the stack into a permanent entry, so everything later has to be
	   applied to class_entry; changes to ce would be lost. */
	class_entry = zend_register_internal_class_ex(&ce, NULL);
	/* The flags are OR-ed in to keep those that registration has already set. With them, extending
	   the class or writing an undeclared property is an error. */
	class_entry->ce_flags |= ZEND_ACC_FINAL|ZEND_ACC_NO_DYNAMIC_PROPERTIES;
	/* The 1 is the number of interface entries that follow. */
	zend_class_implements(class_entry, 1, class_entry_Stringable);

	zval property_template_default_value;
	/* Undefined is not null: the property starts uninitialized, and reading it before it is
	   assigned throws an Error. A readonly property cannot have a default. */
	ZVAL_UNDEF(&property_template_default_value);
	/* The final 1 asks for persistent memory, since the class outlives a request. The sizeof
	   counts the closing NUL, so 9 - 1 gives the length 8. */
	zend_string *property_template_name = zend_string_init("template", sizeof("template") - 1, 1);
	zend_declare_typed_property(class_entry, property_template_name, &property_template_default_value, ZEND_ACC_PUBLIC|ZEND_ACC_READONLY, NULL, (zend_type) ZEND_TYPE_INIT_MASK(MAY_BE_STRING));
	/* Drops only this function's reference; the property declaration holds its own. */
	zend_string_release(property_template_name);

	return class_entry;
}

/* The ValueError entry must already be registered. As its child, this error is also caught by code
   that catches ValueError. */
static zend_class_entry *register_class_Quorlin_TemplateError(zend_class_entry *class_entry_ValueError)
{
	zend_class_entry ce, *class_entry;

	INIT_NS_CLASS_ENTRY(ce, "Quorlin", "TemplateError", class_Quorlin_TemplateError_methods);
	/* Inherited properties are laid out here, so state, offset and missing take the slots after
	   them, in the order they are declared below. */
	class_entry = zend_register_internal_class_ex(&ce, class_entry_ValueError);

	zval property_state_default_value;
	ZVAL_UNDEF(&property_state_default_value);
	zend_string *property_state_name = zend_string_init("state", sizeof("state") - 1, 1);
	zend_declare_typed_property(class_entry, property_state_name, &property_state_default_value, ZEND_ACC_PUBLIC|ZEND_ACC_READONLY, NULL, (zend_type) ZEND_TYPE_INIT_MASK(MAY_BE_LONG));
	zend_string_release(property_state_name);

	zval property_offset_default_value;
	ZVAL_UNDEF(&property_offset_default_value);
	zend_string *property_offset_name = zend_string_init("offset", sizeof("offset") - 1, 1);
	/* The only one of the three that accepts null, which keeps "no offset" apart from offset 0.
	   Null must still be assigned, as an untouched property stays uninitialized. */
	zend_declare_typed_property(class_entry, property_offset_name, &property_offset_default_value, ZEND_ACC_PUBLIC|ZEND_ACC_READONLY, NULL, (zend_type) ZEND_TYPE_INIT_MASK(MAY_BE_LONG|MAY_BE_NULL));
	zend_string_release(property_offset_name);

	zval property_missing_default_value;
	ZVAL_UNDEF(&property_missing_default_value);
	zend_string *property_missing_name = zend_string_init("missing", sizeof("missing") - 1, 1);
	/* The type check covers the array itself and not its elements; an empty array is a valid
	   value, null is not. */
	zend_declare_typed_property(class_entry, property_missing_name, &property_missing_default_value, ZEND_ACC_PUBLIC|ZEND_ACC_READONLY, NULL, (zend_type) ZEND_TYPE_INIT_MASK(MAY_BE_ARRAY));
	zend_string_release(property_missing_name);

	return class_entry;
}
